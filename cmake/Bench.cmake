# The C-level benchmarks: kovane against std::unordered_map, and the
# program whose calls callgrind counts. Both are built against the real
# shared library (plain heap, release flags) rather than the test core,
# whose counting allocator would be measured along with the table.
find_package(benchmark REQUIRED)

add_executable(store_bench bench/store_bench.cpp)
target_link_libraries(store_bench PRIVATE kovane benchmark::benchmark)
# The peers are header-only but for Abseil's, whose map needs its hash
# and container libraries: it joins when they are installed.
find_package(absl QUIET)
if(absl_FOUND)
  target_link_libraries(store_bench PRIVATE absl::flat_hash_map absl::hash)
  target_compile_definitions(store_bench PRIVATE KOVANE_BENCH_ABSL)
endif()

add_executable(callgrind_probe bench/callgrind_probe.cpp)
target_link_libraries(callgrind_probe PRIVATE kovane)
foreach(b store_bench callgrind_probe)
  target_include_directories(${b} PRIVATE ${CMAKE_SOURCE_DIR}/bench
    ${CMAKE_SOURCE_DIR}/tests)
endforeach()

# The thread table: arrget on private arrays from 1 to 4 x cores threads,
# this library beside a build of the same sources whose handle registry
# takes one std::mutex for every call, lookups included. Both are loaded
# into one process with dlopen.
find_package(Threads REQUIRED)
kovane_shared_library(kovane_mutex)
target_compile_definitions(kovane_mutex PRIVATE KOVANE_REGISTRY_MUTEX)
target_link_libraries(kovane_mutex PRIVATE Threads::Threads)

add_executable(thread_bench bench/thread_bench.cpp)
target_include_directories(thread_bench PRIVATE ${REXXSAA_INCLUDE_DIR})
target_link_libraries(thread_bench PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
add_dependencies(thread_bench kovane kovane_mutex)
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
