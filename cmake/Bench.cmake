# The C-level benchmark: kovane against std::unordered_map, built against
# the real shared library (plain heap, release flags) rather than the test
# core, whose counting allocator would be measured along with the table.
find_package(benchmark REQUIRED)

add_executable(store_bench bench/store_bench.cpp)
target_link_libraries(store_bench PRIVATE kovane benchmark::benchmark)
