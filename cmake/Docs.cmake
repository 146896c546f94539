# The documented programs, run in Regina against the library in
# LIBRARY_DIR: the reference's examples against their Output blocks, so
# the documentation cannot drift from what the library does; the README's
# programs that say what they print; the program of the Windows zips'
# README; and every documented program that registers kovane, which must
# end at once when the library cannot be loaded. The real-interpreter
# tiers (cmake/RealRegina.cmake) register the same under their own prefix.
# kovane_add_doc_programs(PREFIX LIBRARY_DIR) registers PREFIX<name> for
# each and leaves the names in doc_program_tests.
function(kovane_add_doc_programs prefix libdir)
  set(docs ${CMAKE_SOURCE_DIR}/tests/docs)
  add_test(NAME ${prefix}examples COMMAND ${docs}/run_examples.sh
    ${CMAKE_SOURCE_DIR}/docs/reference.md ${libdir})
  add_test(NAME ${prefix}readme_prints COMMAND ${docs}/readme_prints.sh
    ${CMAKE_SOURCE_DIR} ${libdir})
  add_test(NAME ${prefix}windows_readme COMMAND ${docs}/windows_readme.sh
    ${CMAKE_SOURCE_DIR}/docs/windows.txt ${libdir})
  add_test(NAME ${prefix}first_programs COMMAND ${docs}/first_programs.sh
    ${CMAKE_SOURCE_DIR} ${libdir})
  set(doc_program_tests ${prefix}examples ${prefix}readme_prints
    ${prefix}windows_readme ${prefix}first_programs PARENT_SCOPE)
endfunction()

kovane_add_doc_programs(docs_ $<TARGET_FILE_DIR:kovane>)
# Every walk in the documentation and the examples starts with a restart;
# every RxFuncAdd names its entry as the library exports it; the man
# page's code samples are valid REXX as the page renders; the README's C
# compiles cleanly as C and as C++.
add_test(NAME docs_entry_names
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/entry_names.sh ${CMAKE_SOURCE_DIR})
add_test(NAME docs_c_snippets
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/c_snippets.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${REXXSAA_INCLUDE_DIR})
add_test(NAME docs_walks
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/walks.sh ${CMAKE_SOURCE_DIR})
add_test(NAME docs_manpage_samples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/manpage_samples.sh ${CMAKE_SOURCE_DIR})
