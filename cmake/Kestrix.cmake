# kx_add_tests(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable for a directory's tests/ folder and lets
# CTest discover its cases. Every test runs headless with its own registry root.
function(kx_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "KX_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin")
endfunction()

# kx_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Builds one benchmark program of a bench/ folder into build/bench/. Benchmarks
# are not part of the default build and never run under CTest: `./kx bench`
# builds the target kx_benchmarks and runs every program it finds there.
function(kx_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(kx_benchmarks ${name})
endfunction()
add_custom_target(kx_benchmarks)
