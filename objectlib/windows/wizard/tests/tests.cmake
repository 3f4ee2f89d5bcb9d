# The wizard's windows over the started library: the test platform, the
# registered fixture libraries kxifl1 to kxifl4 and the script engine.
target_link_libraries(test_objectlib_windows_wizard PRIVATE kxtestfixture)
add_dependencies(test_objectlib_windows_wizard kxtestdrv kxdrv40 zkcom10 kxplat_script kxifl1 kxifl2 kxifl3 kxifl4)
