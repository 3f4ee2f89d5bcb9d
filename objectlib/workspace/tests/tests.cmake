# The script run of the workspace registers the library with regsvr and runs
# a script with the kxscript host.
add_dependencies(test_objectlib_workspace kxscript regsvr)
