# The example programs of examples/ run as ctest tests against this build's
# library, from the examples directory as a reader would run them, and what
# each prints is compared with its expected output in tests/examples/.
# kovane_add_examples serves the real-interpreter tiers too
# (cmake/RealRegina.cmake), which run the same programs elsewhere.

# kovane_add_examples(PREFIX) registers PREFIX<name> for every example,
# run as ${example_launcher} ./<program> <args>, in ${example_dir}, with
# the environment ${example_env}; the launcher names the interpreter, and
# @NAME@ in it becomes the example's name. The names registered are left
# in example_tests.
function(kovane_add_examples prefix)
  set(cases
    "confmerge|confmerge.out|./confmerge.rexx|data/defaults.conf|data/site.conf|server.port|Cache.TTL|banner|no.such.key"
    "csvindex_symbol|csvindex_symbol.out|./csvindex.rexx|data/elements.csv|symbol|He|Fe|Na|na|Al"
    "csvindex_group|csvindex_group.out|./csvindex.rexx|data/elements.csv|6|18|1|99"
    "csvindex_category|csvindex_category.out|./csvindex.rexx|data/elements.csv|Category|metalloid|halogen")
  foreach(case ${cases})
    string(REPLACE "|" ";" case "${case}")
    list(POP_FRONT case name expected)
    string(REPLACE "@NAME@" ${name} launcher "${example_launcher}")
    add_test(NAME ${prefix}${name}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/examples/run_example.sh
              ${CMAKE_SOURCE_DIR}/tests/examples/${expected} ${launcher} ${case}
      WORKING_DIRECTORY ${example_dir})
    set_tests_properties(${prefix}${name} PROPERTIES ENVIRONMENT "${example_env}")
    list(APPEND names ${prefix}${name})
  endforeach()
  set(example_tests ${names} PARENT_SCOPE)
endfunction()

if(NOT KOVANE_M32_LIBRARY)
  find_program(REGINA regina REQUIRED)
  set(example_launcher ${REGINA})
  set(example_dir ${CMAKE_SOURCE_DIR}/examples)
  set(example_env LD_LIBRARY_PATH=$<TARGET_FILE_DIR:kovane>)
  kovane_add_examples(example_)
endif()
