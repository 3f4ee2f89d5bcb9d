# The filter editors and builders over the test platform, with the schema
# fixtures (built by the interface definitions' tests) registered beside it.
target_link_libraries(test_objectlib_windows_filters PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_filters kxtestdrv kxdrv40 zkcom10 kxplat_script kxifx kxifc)
