# The global services object checks scripts with the Script Control.
target_link_libraries(test_objectlib_workspace PRIVATE kxplat_script)
