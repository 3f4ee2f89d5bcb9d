# kxreportbench: a report of 100,000 search references laid out and printed
# to "PDF File", against QPdfWriter drawing the same cells (built with
# kx_benchmarks, never run by ctest).
kx_add_bench(kxreportbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp
             LIBS kxlib40 kxshared Qt6::Core Qt6::Gui Qt6::Widgets)
