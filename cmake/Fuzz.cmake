# The libFuzzer targets of fuzz/, built with clang in a sub-build of their
# own (fuzz/ of the build tree: build-check with make check, build-fuzz
# with make fuzz), from the same source lists as the library. ctest runs
# each one: it replays the seed corpus in fuzz/corpus, then fuzzes for
# KOVANE_FUZZ_SECONDS. The working corpus and any failing input stay in
# fuzz/work of the build tree.
include(ExternalProject)
find_program(KOVANE_CLANGXX NAMES clang++ clang++-14 REQUIRED)
set(KOVANE_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz target runs under ctest")

string(REPLACE ";" "|" fuzz_store_sources "${STORE_SOURCES}")
string(REPLACE ";" "|" fuzz_rexx_sources "${REXX_SOURCES}")
ExternalProject_Add(fuzz
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  LIST_SEPARATOR |
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KOVANE_CLANGXX}
             -DKOVANE_STORE_SOURCES=${fuzz_store_sources}
             -DKOVANE_REXX_SOURCES=${fuzz_rexx_sources}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

foreach(t store rexx)
  add_test(NAME fuzz_${t}
    COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR}/fuzz/${t}_fuzz
      ${CMAKE_SOURCE_DIR}/fuzz/corpus/${t} ${CMAKE_BINARY_DIR}/fuzz/work/${t}
      ${KOVANE_FUZZ_SECONDS})
  # Generous: the run is bounded by its own clock, this only catches a hang.
  math(EXPR fuzz_timeout "${KOVANE_FUZZ_SECONDS} * 2 + 300")
  set_tests_properties(fuzz_${t} PROPERTIES TIMEOUT ${fuzz_timeout})
endforeach()
