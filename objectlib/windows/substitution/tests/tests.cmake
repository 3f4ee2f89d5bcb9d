# The substitution list's editor runs over the test platform.
target_link_libraries(test_objectlib_windows_substitution PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_substitution kxtestdrv kxdrv40 zkcom10 kxplat_script)
