# The print windows over every report of the product, whose documents live in
# the test driver's world: the test platform and the components it registers.
target_link_libraries(test_objectlib_windows_print PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_print kxtestdrv kxdrv40 zkcom10 kxplat_script)
