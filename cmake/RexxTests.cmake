# REXX tests: every tests/rexx/*.rexx is a program run by the real Regina
# interpreter against the built library, registered as the ctest test
# rexx_<name>. Regina finds libkovane.so through LD_LIBRARY_PATH and the
# shared test routines (tests/rexx/lib) through REGINA_MACROS. A program
# exits non-zero when any of its checks failed.
find_program(REGINA regina REQUIRED)

set(KOVANE_REXX_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/rexx)
file(GLOB KOVANE_REXX_TESTS CONFIGURE_DEPENDS ${KOVANE_REXX_TEST_DIR}/*.rexx)
foreach(test_file ${KOVANE_REXX_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  get_filename_component(test_script ${test_file} NAME)
  add_test(NAME rexx_${test_name}
           COMMAND ${REGINA} ./${test_script}
           WORKING_DIRECTORY ${KOVANE_REXX_TEST_DIR})
  # A guard against a walk that never ends, not a timing check.
  set_tests_properties(rexx_${test_name} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT
      "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:kovane>;REGINA_MACROS=${KOVANE_REXX_TEST_DIR}/lib")
endforeach()
