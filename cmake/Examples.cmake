# The example programs of examples/ run as ctest tests against this build's
# library, from the examples directory as a reader would run them, and what
# each prints is compared with its expected output in tests/examples/.
if(NOT KOVANE_M32_LIBRARY)
  find_program(REGINA regina REQUIRED)

  # kovane_add_example(NAME EXPECTED PROGRAM [ARG...])
  function(kovane_add_example name expected)
    add_test(NAME example_${name}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/examples/run_example.sh
              ${CMAKE_SOURCE_DIR}/tests/examples/${expected} ${REGINA} ${ARGN}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/examples)
    set_tests_properties(example_${name} PROPERTIES
      ENVIRONMENT LD_LIBRARY_PATH=$<TARGET_FILE_DIR:kovane>)
  endfunction()

  kovane_add_example(confmerge confmerge.out ./confmerge.rexx
    data/defaults.conf data/site.conf server.port Cache.TTL banner no.such.key)
  kovane_add_example(csvindex_symbol csvindex_symbol.out ./csvindex.rexx
    data/elements.csv symbol He Fe Na na Al)
  kovane_add_example(csvindex_group csvindex_group.out ./csvindex.rexx
    data/elements.csv 6 18 1 99)
  kovane_add_example(csvindex_category csvindex_category.out ./csvindex.rexx
    data/elements.csv Category metalloid halogen)
endif()
