# kxgridbench: the search window's results grid over 100,000 references
# against a QTableView over a filled QStandardItemModel, and a find with the
# window as its progress sink against none (built with kx_benchmarks, never
# run by ctest).
kx_add_bench(kxgridbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GridBench.cpp
             LIBS kxlib40 kxshared kxtestfixture Qt6::Core Qt6::Widgets)
add_dependencies(kxgridbench kxtestdrv kxdrv40 kxplat_script zkcom10)
