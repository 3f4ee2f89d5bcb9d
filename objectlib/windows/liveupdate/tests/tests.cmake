# The wizard over the started library and the test platform, against the
# loopback test servers.
target_link_libraries(test_objectlib_windows_liveupdate PRIVATE kxtestfixture kx_internet_testservers)
add_dependencies(test_objectlib_windows_liveupdate kxtestdrv kxdrv40 zkcom10 kxplat_script kxifc)
