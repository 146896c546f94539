# REXX tests: every tests/rexx/*.rexx is a program run by a real Regina
# interpreter against the built library, registered as a ctest test named
# after the program, once per build: rexx_<name> by the regina executable
# against this build's library, and with KOVANE_M32 rexx32_<name> by
# rexxhost (tests/host), which runs programs in-process through the i386
# libregina, against the 32-bit library. Regina finds libkovane.so through
# LD_LIBRARY_PATH and the shared test routines (tests/rexx/lib) through
# REGINA_MACROS; KOVANE_EXPECT_HANDLE tells pointer_size.rexx how long the
# handles of that run must be, and KOVANE_REXX_RUNNER names the runner, for
# programs that run cases in interpreters of their own. A program exits non-zero when any of its
# checks failed, and both runners pass that on as their exit status.
set(KOVANE_REXX_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/rexx)
file(GLOB KOVANE_REXX_TESTS CONFIGURE_DEPENDS ${KOVANE_REXX_TEST_DIR}/*.rexx)
# Regina for Windows and OS/2 runs a program of the current folder whose
# name is that of a function that is not registered; a test program named
# arr... there would answer for that function in every other program.
foreach(test_file ${KOVANE_REXX_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  if(test_name MATCHES "^[Aa][Rr][Rr]")
    message(FATAL_ERROR "tests/rexx/${test_name}.rexx: a test program's name may "
      "not start with arr, since Regina for Windows and OS/2 would run it in "
      "place of a function of that name")
  endif()
endforeach()

# kovane_add_rexx_tests(PREFIX HANDLE_BYTES LIBRARY_PATH RUNNER...)
# registers PREFIX<name> for every program, run as RUNNER... ./<program>.
function(kovane_add_rexx_tests prefix handle_bytes library_path)
  list(JOIN ARGN " " runner)
  foreach(test_file ${KOVANE_REXX_TESTS})
    get_filename_component(test_name ${test_file} NAME_WE)
    get_filename_component(test_script ${test_file} NAME)
    add_test(NAME ${prefix}${test_name}
             COMMAND ${ARGN} ./${test_script}
             WORKING_DIRECTORY ${KOVANE_REXX_TEST_DIR})
    # A guard against a walk that never ends, not a timing check.
    set_tests_properties(${prefix}${test_name} PROPERTIES
      TIMEOUT 120
      ENVIRONMENT
        "LD_LIBRARY_PATH=${library_path};REGINA_MACROS=${KOVANE_REXX_TEST_DIR}/lib;KOVANE_EXPECT_HANDLE=${handle_bytes};KOVANE_REXX_RUNNER=${runner}")
  endforeach()
endfunction()

# The host is built in every build, so the same program also runs, and has
# its exit statuses checked, where the regina executable is at hand.
add_executable(rexxhost tests/host/rexxhost.c)
target_include_directories(rexxhost PRIVATE ${REXXSAA_INCLUDE_DIR})
target_link_libraries(rexxhost PRIVATE ${REGINA_LIBRARY})

# The 32-bit sub-build registers nothing: its host and library are run from
# the main build, below.
if(NOT KOVANE_M32_LIBRARY)
  find_program(REGINA regina REQUIRED)
  kovane_add_rexx_tests(rexx_ ${CMAKE_SIZEOF_VOID_P} $<TARGET_FILE_DIR:kovane>
    ${REGINA})
  add_test(NAME rexxhost_exits
    COMMAND ${CMAKE_SOURCE_DIR}/tests/host/host_exits.sh $<TARGET_FILE:rexxhost>)
endif()

if(KOVANE_M32)
  set(i386_regina_lib ${KOVANE_I386_REGINA_ROOT}/usr/lib/i386-linux-gnu)
  kovane_add_rexx_tests(rexx32_ 4 ${KOVANE_M32_DIR}:${i386_regina_lib}
    ${KOVANE_M32_DIR}/rexxhost)
  add_test(NAME rexxhost32_exits
    COMMAND ${CMAKE_SOURCE_DIR}/tests/host/host_exits.sh ${KOVANE_M32_DIR}/rexxhost)
  set_tests_properties(rexxhost32_exits PROPERTIES
    ENVIRONMENT LD_LIBRARY_PATH=${i386_regina_lib})
endif()
