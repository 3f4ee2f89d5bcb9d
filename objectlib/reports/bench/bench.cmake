# kxreportbench: the search report over a search of 100,000 references of the
# test driver, laid out and printed to "PDF File", against QPdfWriter drawing
# the same cells (built with kx_benchmarks, never run by ctest).
kx_add_bench(kxreportbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp
             LIBS kxlib40 kxshared kxtestfixture Qt6::Core Qt6::Gui Qt6::Widgets)
add_dependencies(kxreportbench kxtestdrv kxdrv40 kxplat_script zkcom10)
