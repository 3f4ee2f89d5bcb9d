# The replacement and navigation tests run against the test driver on the
# test platform, which registers the built components.
target_link_libraries(test_objectlib_search PRIVATE kxtestfixture)
add_dependencies(test_objectlib_search kxtestdrv kxdrv40 zkcom10 kxplat_script)
