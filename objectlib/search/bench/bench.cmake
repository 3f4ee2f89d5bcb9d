# kxsearchbench: a search over 100,000 objects of the test driver against
# ripgrep over the same values (built with kx_benchmarks, never run by ctest).
kx_add_bench(kxsearchbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchBench.cpp
             LIBS kxlib40 kxshared kxtestfixture Qt6::Core)
add_dependencies(kxsearchbench kxtestdrv kxdrv40 kxplat_script zkcom10)

# kxmatcherbench: the text matcher's compile of long literal find texts and
# its match of patterns with many "*", against Qt's regular expressions.
kx_add_bench(kxmatcherbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MatcherBench.cpp
             LIBS kxlib40 kxshared Qt6::Core)
