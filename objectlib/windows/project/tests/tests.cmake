# The project window over the test driver: the test platform and the
# components it registers.
target_link_libraries(test_objectlib_windows_project PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_project kxtestdrv kxdrv40 zkcom10 kxplat_script)
