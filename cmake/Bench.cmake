# The C-level benchmarks: kovane against std::unordered_map and the other
# hash maps, and the program whose calls callgrind counts. Both are built against the real
# shared library (plain heap, release flags) rather than the test core,
# whose counting allocator would be measured along with the table.
find_package(benchmark REQUIRED)

add_executable(store_bench bench/store_bench.cpp)
target_link_libraries(store_bench PRIVATE kovane benchmark::benchmark)
# The peers are header-only but for Abseil's, whose two maps need its
# hash and container libraries: they join when those are installed.
find_package(absl QUIET)
if(absl_FOUND)
  target_link_libraries(store_bench PRIVATE absl::flat_hash_map
    absl::node_hash_map absl::hash)
  target_compile_definitions(store_bench PRIVATE KOVANE_BENCH_ABSL)
endif()

# store_bench once more for 32 bits, built from the store's sources as
# crafted_bench_m32 is, against Debian's i386 Google Benchmark. Abseil's
# i386 development package cannot be installed beside the amd64 one, but
# its runtime libraries can, and its headers are the same for both: its
# maps join when those libraries are there, of the version whose headers
# are installed. Boost's and tsl's maps are header-only.
find_file(KOVANE_BENCHMARK_I386 libbenchmark.so
  PATHS /usr/lib/i386-linux-gnu NO_DEFAULT_PATH)
if(NOT KOVANE_BENCHMARK_I386)
  message(FATAL_ERROR "store_bench_m32 needs libbenchmark-dev:i386 "
    "(tools/deps.sh bench installs it)")
endif()
set(store_m32_libs ${KOVANE_BENCHMARK_I386} -lpthread)
set(store_m32_defs)
if(absl_FOUND)
  set(absl_i386_libs)
  foreach(l hash city low_level_hash raw_hash_set raw_logging_internal)
    set(f /usr/lib/i386-linux-gnu/libabsl_${l}.so.${absl_VERSION})
    if(EXISTS ${f})
      list(APPEND absl_i386_libs ${f})
    endif()
  endforeach()
  if(absl_i386_libs MATCHES "raw_logging_internal")
    list(APPEND store_m32_libs ${absl_i386_libs})
    set(store_m32_defs -DKOVANE_BENCH_ABSL)
  else()
    message(STATUS "store_bench_m32: no i386 Abseil ${absl_VERSION}, "
      "built without its maps")
  endif()
endif()
set(store_m32_sources bench/store_bench.cpp ${STORE_SOURCES})
add_custom_command(OUTPUT store_bench_m32
  COMMAND ${CMAKE_CXX_COMPILER} -m32 -O3 -DNDEBUG -std=c++17 ${store_m32_defs}
          -I${CMAKE_SOURCE_DIR}/store -I${CMAKE_SOURCE_DIR}/tests
          -I${CMAKE_SOURCE_DIR}/bench -I${REXXSAA_INCLUDE_DIR}
          ${store_m32_sources} ${store_m32_libs}
          -o ${CMAKE_BINARY_DIR}/store_bench_m32
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${store_m32_sources} bench/keys.h
  COMMENT "Building store_bench_m32")
add_custom_target(store_bench_m32_build ALL
  DEPENDS ${CMAKE_BINARY_DIR}/store_bench_m32)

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

# Two builds of the library, old and new, timed side by side in one
# process (bench/old_new.sh builds the old one from a git revision); the
# tool loads them with dlopen, so it links neither. Once more for 32 bits,
# to load the two libraries built with -m32.
add_executable(old_new_bench bench/old_new_bench.cpp)
target_include_directories(old_new_bench PRIVATE ${CMAKE_SOURCE_DIR}/bench
  ${CMAKE_SOURCE_DIR}/store ${CMAKE_SOURCE_DIR}/tests ${REXXSAA_INCLUDE_DIR})
target_link_libraries(old_new_bench PRIVATE ${CMAKE_DL_LIBS})
add_custom_command(OUTPUT old_new_bench_m32
  COMMAND ${CMAKE_CXX_COMPILER} -m32 -O2 -DNDEBUG -std=c++17
          -I${CMAKE_SOURCE_DIR}/bench -I${CMAKE_SOURCE_DIR}/store
          -I${CMAKE_SOURCE_DIR}/tests -I${REXXSAA_INCLUDE_DIR}
          bench/old_new_bench.cpp -ldl -o ${CMAKE_BINARY_DIR}/old_new_bench_m32
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS bench/old_new_bench.cpp bench/keys.h
  COMMENT "Building old_new_bench_m32")
add_custom_target(old_new_bench_m32_build ALL
  DEPENDS ${CMAKE_BINARY_DIR}/old_new_bench_m32)
