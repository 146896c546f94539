# The C-level benchmarks: kovane against std::unordered_map, and the
# program whose calls callgrind counts. Both are built against the real
# shared library (plain heap, release flags) rather than the test core,
# whose counting allocator would be measured along with the table.
find_package(benchmark REQUIRED)

add_executable(store_bench bench/store_bench.cpp)
target_link_libraries(store_bench PRIVATE kovane benchmark::benchmark)

add_executable(callgrind_probe bench/callgrind_probe.cpp)
target_link_libraries(callgrind_probe PRIVATE kovane)
foreach(b store_bench callgrind_probe)
  target_include_directories(${b} PRIVATE ${CMAKE_SOURCE_DIR}/bench
    ${CMAKE_SOURCE_DIR}/tests)
endforeach()
