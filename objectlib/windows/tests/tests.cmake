# The workspace window runs over the test platform: the real test driver and
# the interface it binds.
target_link_libraries(test_objectlib_windows PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows kxtestdrv kxdrv40 zkcom10 kxplat_script)
