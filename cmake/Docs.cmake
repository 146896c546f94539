# The reference's examples run as a test, so the documentation cannot
# drift from what the library does.
add_test(NAME docs_examples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/run_examples.sh
          ${CMAKE_SOURCE_DIR}/docs/reference.md $<TARGET_FILE_DIR:kovane>)
# The program of the Windows zips' README, in Regina.
add_test(NAME docs_windows_readme
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/windows_readme.sh
          ${CMAKE_SOURCE_DIR}/docs/windows.txt $<TARGET_FILE_DIR:kovane>)
# Every documented program that registers kovane ends at once when the
# library cannot be loaded; every walk in the documentation and the
# examples starts with a restart; the man page's code samples are valid
# REXX as the page renders.
add_test(NAME docs_first_programs
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/first_programs.sh
          ${CMAKE_SOURCE_DIR} $<TARGET_FILE_DIR:kovane>)
add_test(NAME docs_walks
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/walks.sh ${CMAKE_SOURCE_DIR})
add_test(NAME docs_manpage_samples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/manpage_samples.sh ${CMAKE_SOURCE_DIR})
