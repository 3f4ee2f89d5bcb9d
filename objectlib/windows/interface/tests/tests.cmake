# The interface editor over the test platform, with the schema fixtures
# (built by the interface definitions' tests) registered beside it.
target_link_libraries(test_objectlib_windows_interface PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_interface kxtestdrv kxdrv40 zkcom10 kxplat_script kxifx kxifc)
