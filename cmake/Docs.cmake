# The reference's examples run as a test, so the documentation cannot
# drift from what the library does.
add_test(NAME docs_examples
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/run_examples.sh
          ${CMAKE_SOURCE_DIR}/docs/reference.md $<TARGET_FILE_DIR:kovane>)
# The program of the Windows zips' README, in Regina.
add_test(NAME docs_windows_readme
  COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/windows_readme.sh
          ${CMAKE_SOURCE_DIR}/docs/windows.txt $<TARGET_FILE_DIR:kovane>)
