# The scans, replacements and navigation over the test driver: the test
# platform and the components it registers (the support library, the test
# driver plug-in, the driver interfaces, the script engine), and the
# registration tool the registration test runs.
target_link_libraries(test_objectlib_search PRIVATE kxtestfixture)
add_dependencies(test_objectlib_search kxtestdrv kxdrv40 zkcom10 kxplat_script regsvr)
