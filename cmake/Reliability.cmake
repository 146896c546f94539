# Reliability: bulk bad and large input, and the threads test, against the
# stand-in interpreter; and, with KOVANE_SANITIZERS, sub-builds that run the
# unit tests under AddressSanitizer and UndefinedBehaviorSanitizer and the
# threads test under ThreadSanitizer.
add_executable(bulk_tests tests/reliability/bulk_test.cpp)
target_link_libraries(bulk_tests PRIVATE rexx_core_regina GTest::gtest_main)
add_test(NAME bulk_tests COMMAND bulk_tests)

find_package(Threads REQUIRED)
add_executable(threads_test tests/reliability/threads_test.cpp)
target_link_libraries(threads_test PRIVATE rexx_core_regina GTest::gtest_main
  Threads::Threads)
add_test(NAME threads_test COMMAND threads_test)

if(KOVANE_SANITIZERS)
  include(ExternalProject)
  set(asan_flags "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
  ExternalProject_Add(asan
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/asan
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
               "-DCMAKE_C_FLAGS=${asan_flags}" "-DCMAKE_CXX_FLAGS=${asan_flags}"
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target
      store_tests rexx_tests_regina rexx_tests_os2 bulk_tests
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  foreach(t store_tests rexx_tests_regina rexx_tests_os2 bulk_tests)
    add_test(NAME asan_${t} COMMAND ${CMAKE_BINARY_DIR}/asan/${t})
  endforeach()
  set_tests_properties(asan_rexx_tests_regina asan_rexx_tests_os2 PROPERTIES
    FIXTURES_REQUIRED latin1
    ENVIRONMENT LOCPATH=${CMAKE_BINARY_DIR}/locale)

  ExternalProject_Add(tsan
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/tsan
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
               "-DCMAKE_C_FLAGS=-fsanitize=thread" "-DCMAKE_CXX_FLAGS=-fsanitize=thread"
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target threads_test
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME tsan_threads_test COMMAND ${CMAKE_BINARY_DIR}/tsan/threads_test)
  set_tests_properties(tsan_threads_test PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")
endif()

# The REXX suite in the real Regina under memcheck: any memory error, or
# any block definitely or indirectly lost, fails the run. Regina itself is
# clean on these programs today, so no suppressions are needed; should one
# become necessary, it goes in tests/valgrind/ with a comment saying which
# Regina frame it covers and why.
if(KOVANE_SANITIZERS)
  find_program(VALGRIND valgrind REQUIRED)
  kovane_add_rexx_tests(memcheck_ ${CMAKE_SIZEOF_VOID_P} $<TARGET_FILE_DIR:kovane>
    ${VALGRIND} -q --tool=memcheck --error-exitcode=99 --leak-check=full
    --errors-for-leak-kinds=definite,indirect
    --show-leak-kinds=definite,indirect ${REGINA})
endif()
