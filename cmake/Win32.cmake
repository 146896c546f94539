# With KOVANE_WIN32: the 32-bit Windows DLL, cross-built as a sub-build of
# this same tree (KOVANE_WIN32_DLL under cmake/mingw-i686.cmake), checked
# from the file - its export directory and imports, through the mingw
# objdump - and run under Wine. The Windows test programs are a second
# sub-build (tests/win32, with the posix-threads compilers) that gets the
# source lists of this build: the store and REXX-layer suites, the stand-in
# regina.dll, and the programs that load kovane.dll to call its exports and
# to read its version resource. They run through tests/win32/wine.sh in a
# Wine prefix of this build tree, which a setup fixture boots and a cleanup
# fixture stops; each carries the label "wine". Without Wine configuring
# fails: these tests are never skipped.
include(ExternalProject)
find_program(KOVANE_MINGW_OBJDUMP i686-w64-mingw32-objdump REQUIRED)
find_program(KOVANE_MINGW_POSIX_CXX i686-w64-mingw32-g++-posix REQUIRED)
find_program(KOVANE_WINE wine)
find_program(KOVANE_WINESERVER wineserver)
if(NOT KOVANE_WINE OR NOT KOVANE_WINESERVER)
  message(FATAL_ERROR "KOVANE_WIN32: no wine or wineserver program. The "
    "Windows DLL's tests run under Wine: install wine and wine32:i386 "
    "(tools/deps.sh check does).")
endif()

set(KOVANE_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(KOVANE_WIN32_DLL_FILE ${KOVANE_WIN32_DIR}/kovane.dll)
ExternalProject_Add(win32
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${KOVANE_WIN32_DIR}
  CMAKE_ARGS -DKOVANE_WIN32_DLL=ON
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
             -DREXXSAA_INCLUDE_DIR=${REXXSAA_INCLUDE_DIR}
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

add_test(NAME win32_exports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_exports.sh
          ${KOVANE_MINGW_OBJDUMP} ${KOVANE_WIN32_DLL_FILE})
add_test(NAME win32_imports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_imports.sh
          ${KOVANE_MINGW_OBJDUMP} ${KOVANE_WIN32_DLL_FILE})

set(KOVANE_WIN32_TESTS_DIR ${CMAKE_BINARY_DIR}/win32-tests)
get_target_property(win32_store_tests store_tests SOURCES)
foreach(list_var STORE_SOURCES REXX_SOURCES REXX_TEST_SOURCES)
  string(REPLACE ";" "|" win32_${list_var} "${${list_var}}")
endforeach()
string(REPLACE ";" "|" win32_store_tests "${win32_store_tests}")
ExternalProject_Add(win32_tests
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/win32
  BINARY_DIR ${KOVANE_WIN32_TESTS_DIR}
  LIST_SEPARATOR |
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-posix.cmake
             -DREXXSAA_INCLUDE_DIR=${REXXSAA_INCLUDE_DIR}
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DKOVANE_STORE_SOURCES=${win32_STORE_SOURCES}
             -DKOVANE_REXX_SOURCES=${win32_REXX_SOURCES}
             -DKOVANE_STORE_TEST_SOURCES=${win32_store_tests}
             -DKOVANE_REXX_TEST_SOURCES=${win32_REXX_TEST_SOURCES}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# Wine maps drive Z: to /, so Z: before an absolute path names the same
# file to a Windows program.
set(wine_sh ${CMAKE_SOURCE_DIR}/tests/win32/wine.sh)
set(wine_prefix ${CMAKE_BINARY_DIR}/wine)
set(wine_bin ${KOVANE_WIN32_TESTS_DIR}/bin)
add_test(NAME wine_start COMMAND ${wine_sh} ${wine_prefix} start)
add_test(NAME wine_stop COMMAND ${wine_sh} ${wine_prefix} stop)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine LABELS wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
add_test(NAME win32_store_tests
  COMMAND ${wine_sh} ${wine_prefix} run ${wine_bin}/store_tests.exe)
add_test(NAME win32_rexx_tests
  COMMAND ${wine_sh} ${wine_prefix} run ${wine_bin}/rexx_tests.exe)
add_test(NAME win32_calls
  COMMAND ${wine_sh} ${wine_prefix} run ${wine_bin}/dll_calls.exe
          Z:${KOVANE_WIN32_DLL_FILE} Z:${CMAKE_SOURCE_DIR}/exports/exports.txt)
add_test(NAME win32_version
  COMMAND ${wine_sh} ${wine_prefix} run ${wine_bin}/dll_version.exe
          Z:${KOVANE_WIN32_DLL_FILE})
# Exit codes reach ctest cut to 8 bits, and a crash's code may end in a zero
# byte; Wine's report of it is caught instead. The timeouts, far above the
# few seconds these take, only catch a Wine that hangs.
set_tests_properties(win32_store_tests win32_rexx_tests win32_calls win32_version
  PROPERTIES LABELS wine FIXTURES_REQUIRED wine
             FAIL_REGULAR_EXPRESSION "Unhandled exception")
set_tests_properties(wine_start wine_stop win32_store_tests win32_rexx_tests
  win32_calls win32_version PROPERTIES TIMEOUT 300)
