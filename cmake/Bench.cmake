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

# What keys from outside cost: built from the store's sources, because it
# reads the index and the hash inside the library; and built once more for
# 32 bits, where the hash is made of 32-bit multiplies.
add_executable(crafted_bench bench/crafted_bench.cpp ${STORE_SOURCES})
target_include_directories(crafted_bench PRIVATE ${CMAKE_SOURCE_DIR}/store
  ${CMAKE_SOURCE_DIR}/tests ${REXXSAA_INCLUDE_DIR})
set(crafted_m32_sources bench/crafted_bench.cpp ${STORE_SOURCES})
add_custom_command(OUTPUT crafted_bench_m32
  COMMAND ${CMAKE_CXX_COMPILER} -m32 -O2 -DNDEBUG -std=c++17
          -I${CMAKE_SOURCE_DIR}/store -I${CMAKE_SOURCE_DIR}/tests
          -I${REXXSAA_INCLUDE_DIR} ${crafted_m32_sources}
          -o ${CMAKE_BINARY_DIR}/crafted_bench_m32
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${crafted_m32_sources}
  COMMENT "Building crafted_bench_m32")
add_custom_target(crafted_bench_m32_build ALL
  DEPENDS ${CMAKE_BINARY_DIR}/crafted_bench_m32)
