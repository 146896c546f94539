# The reference's examples run as a test, so the documentation cannot
# drift from what the library does.
add_test(NAME docs_examples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/run_examples.sh
          ${CMAKE_SOURCE_DIR}/docs/reference.md $<TARGET_FILE_DIR:kovane>)
# The README's programs that say what they print.
add_test(NAME docs_readme_prints
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/readme_prints.sh
          ${CMAKE_SOURCE_DIR} $<TARGET_FILE_DIR:kovane>)
# The program of the Windows zips' README, in Regina.
add_test(NAME docs_windows_readme
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/windows_readme.sh
          ${CMAKE_SOURCE_DIR}/docs/windows.txt $<TARGET_FILE_DIR:kovane>)
# Every documented program that registers kovane ends at once when the
# library cannot be loaded; every walk in the documentation and the
# examples starts with a restart; every RxFuncAdd names its entry as the
# library exports it; the man page's code samples are valid REXX as the
# page renders; the README's C compiles cleanly as C and as C++.
add_test(NAME docs_first_programs
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/first_programs.sh
          ${CMAKE_SOURCE_DIR} $<TARGET_FILE_DIR:kovane>)
add_test(NAME docs_entry_names
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/entry_names.sh ${CMAKE_SOURCE_DIR})
add_test(NAME docs_c_snippets
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/c_snippets.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${REXXSAA_INCLUDE_DIR})
add_test(NAME docs_walks
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/walks.sh ${CMAKE_SOURCE_DIR})
add_test(NAME docs_manpage_samples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/manpage_samples.sh ${CMAKE_SOURCE_DIR})
