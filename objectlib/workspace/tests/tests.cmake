# The global services object checks scripts with the Script Control.
target_link_libraries(test_objectlib_workspace PRIVATE kxplat_script)
# The script run of the workspace registers the library with regsvr and runs
# a script with the kxscript host.
add_dependencies(test_objectlib_workspace kxscript regsvr)
