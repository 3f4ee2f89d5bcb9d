# The schema fixtures are plug-ins that the tests register in their own
# registry: libkxifx.so (type library kxifx and its driver kxifx.Driver) and
# libkxifc.so (the component library kxifc, no class), and libkxifl1.so to
# libkxifl4.so (the registered libraries the interface wizard lists).
add_library(kxifx MODULE ${CMAKE_CURRENT_LIST_DIR}/fixture/kxifx.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture/FixtureDriver.cpp)
add_library(kxifc MODULE ${CMAKE_CURRENT_LIST_DIR}/fixture/kxifc.cpp)
set(KXIFL_FIXTURES "")
foreach(n 1 2 3 4)
  add_library(kxifl${n} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixture/kxifc.cpp)
  target_compile_definitions(kxifl${n} PRIVATE KXIFL_INDEX=${n})
  list(APPEND KXIFL_FIXTURES kxifl${n})
endforeach()
foreach(fixture kxifx kxifc ${KXIFL_FIXTURES})
  set_target_properties(${fixture} PROPERTIES PREFIX "lib")
  target_link_libraries(${fixture} PRIVATE kxdrv40 kxplat_com kxplat_registry Qt6::Core)
endforeach()
# The tests register them (and the support library) with kxtestfixture's
# registration helper.
target_link_libraries(test_objectlib_interfaces PRIVATE kxtestfixture)
add_dependencies(test_objectlib_interfaces kxifx kxifc ${KXIFL_FIXTURES} zkcom10)
# The tests over the started library: the test platform's components and the
# script host that saves from a process of its own.
add_dependencies(test_objectlib_interfaces kxtestdrv kxdrv40 kxplat_script kxscript)
# The internet tests run against the loopback test servers.
target_link_libraries(test_objectlib_interfaces PRIVATE kx_internet_testservers)
