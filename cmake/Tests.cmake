# Everything make check runs, included only with BUILD_TESTING, so that
# only here are GoogleTest, the regina program, Threads, valgrind and clang
# looked for: the test core (library sources with the counting heap seam)
# and the GoogleTest suites that run against it, then the tests of the
# library, its reliability, its packaging, the examples, the reference,
# the Windows and OS/2 DLLs, and the real-interpreter tiers.

if(KOVANE_GTEST_FROM_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL)
  # Recent GoogleTest sources make this alias themselves.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

add_library(store_core STATIC ${STORE_SOURCES} store/alloc_hooks.cpp)
target_include_directories(store_core PUBLIC
  ${CMAKE_SOURCE_DIR}/store ${REXXSAA_INCLUDE_DIR})
target_compile_definitions(store_core PUBLIC KOVANE_TEST_HOOKS)
target_compile_options(store_core PRIVATE ${KOVANE_LIB_FLAGS})

add_executable(store_tests
  tests/store/bucket_test.cpp
  tests/store/table_test.cpp
  tests/store/walk_test.cpp
  tests/store/oom_test.cpp
  tests/store/layout_test.cpp
  tests/store/index_test.cpp
  tests/store/hash_test.cpp
  tests/store/cases_test.cpp
  tests/cases/store_cases.cpp
  tests/cases/hash_cases.cpp)
target_include_directories(store_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(store_tests PRIVATE store_core GTest::gtest_main)
if(KOVANE_EXPECT_POINTER)
  target_compile_definitions(store_tests PRIVATE
    KOVANE_EXPECT_POINTER=${KOVANE_EXPECT_POINTER})
endif()
add_test(NAME store_tests COMMAND store_tests)

if(NOT KOVANE_STORE_ONLY)
  include(cmake/LibraryTests.cmake)
  include(cmake/Reliability.cmake)
  if(NOT KOVANE_M32_LIBRARY)
    include(cmake/PackageTests.cmake)
  endif()
  include(cmake/Examples.cmake)
  include(cmake/Docs.cmake)
  if(KOVANE_WIN32)
    include(cmake/Win32.cmake)
  endif()
  if(NOT KOVANE_M32_LIBRARY)
    include(cmake/Os2.cmake)
    include(cmake/RealRegina.cmake)
  endif()
endif()
