# The benchmark programs; bench/run-benchmarks runs them all and prints the figures.
find_package(benchmark REQUIRED)
add_executable(pellucor-bench MicroBench.cpp)
target_link_libraries(pellucor-bench PRIVATE pellucor_filter benchmark::benchmark)
add_executable(pellucor-bench-load LoadBench.cpp)
target_link_libraries(pellucor-bench-load PRIVATE pellucor_log)
add_executable(pellucor-bench-filter FilterBench.cpp)
target_link_libraries(pellucor-bench-filter PRIVATE pellucor_filter)
