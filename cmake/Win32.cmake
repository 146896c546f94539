# With KOVANE_WIN32: the 32-bit and the 64-bit Windows DLL, each
# cross-built as a sub-build of this same tree (KOVANE_WIN32_DLL under
# cmake/mingw-i686.cmake or cmake/mingw-x86_64.cmake), checked from the
# file - its export directory and imports, through the mingw objdump - and
# run under Wine. For each bitness the Windows test programs are a second
# sub-build (tests/win32, with the posix-threads compilers) that gets the
# source lists of this build: the store and REXX-layer suites, the stand-in
# regina.dll, and the programs that load kovane.dll to call its exports, to
# read its version resource and to run the example of the zip's README.
# The 64-bit store and REXX-layer suites run a second time with the low
# 4 GiB of their address space taken before they start
# (tests/win32/low_reserved.cpp), so that every block the heap hands out
# lies above them. Each bitness has
# a Wine prefix of its own in this build tree, whose one server a setup
# fixture starts and a cleanup fixture stops, so no test starts while a
# server of its prefix is going away.
# The zips of build-check/dist are made from the DLLs these tests run, and
# a test of each unpacks it into its prefix, runs the example through the
# stand-in, and builds and runs a C client with the zip's header and
# import library. Every Wine test carries the label "wine". Without Wine
# configuring fails: these tests are never skipped.
include(ExternalProject)
find_program(KOVANE_WINE wine)
find_program(KOVANE_WINESERVER wineserver)
find_program(KOVANE_WINE64_LOADER wine64 PATHS /usr/lib/wine)
if(NOT KOVANE_WINE OR NOT KOVANE_WINESERVER OR NOT KOVANE_WINE64_LOADER)
  message(FATAL_ERROR "KOVANE_WIN32: no wine, wine64 or wineserver program. "
    "The Windows DLLs' tests run under Wine: install wine, wine32:i386 and "
    "wine64 (tools/deps.sh check does).")
endif()

set(wine_sh ${CMAKE_SOURCE_DIR}/tests/win32/wine.sh)
set(KOVANE_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
add_custom_target(dist_win ALL)

# The DLL of one bitness, its tests and its zip. bits is 32 or 64, and
# names the sub-builds win<bits> and win<bits>-tests; the tests of the
# 32-bit DLL keep the plain names wine_start and wine_stop for their
# fixtures and prefix build-check/wine.
function(kovane_windows bits processor)
  set(win win${bits})
  if(bits EQUAL 32)
    set(wine wine)
  else()
    set(wine wine${bits})
  endif()
  find_program(KOVANE_MINGW${bits}_OBJDUMP ${processor}-w64-mingw32-objdump REQUIRED)
  find_program(KOVANE_MINGW${bits}_POSIX_CXX ${processor}-w64-mingw32-g++-posix REQUIRED)
  find_program(KOVANE_MINGW${bits}_CC ${processor}-w64-mingw32-gcc REQUIRED)
  set(objdump ${KOVANE_MINGW${bits}_OBJDUMP})

  set(dll_dir ${CMAKE_BINARY_DIR}/${win})
  set(dll ${dll_dir}/kovane.dll)
  ExternalProject_Add(${win}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${dll_dir}
    CMAKE_ARGS -DKOVANE_WIN32_DLL=ON
               -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${processor}.cmake
               -DREXXSAA_INCLUDE_DIR=${REXXSAA_INCLUDE_DIR}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    BUILD_BYPRODUCTS ${dll} ${dll_dir}/libkovane.dll.a ${dll_dir}/kovane.def
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

  add_test(NAME ${win}_exports
    COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_exports.sh ${objdump} ${dll})
  add_test(NAME ${win}_imports
    COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_imports.sh ${objdump} ${dll})

  set(tests_dir ${CMAKE_BINARY_DIR}/${win}-tests)
  get_target_property(store_tests_sources store_tests SOURCES)
  foreach(list_var STORE_SOURCES REXX_SOURCES REXX_TEST_SOURCES)
    string(REPLACE ";" "|" ${list_var}_arg "${${list_var}}")
  endforeach()
  string(REPLACE ";" "|" store_tests_arg "${store_tests_sources}")
  ExternalProject_Add(${win}_tests
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/win32
    BINARY_DIR ${tests_dir}
    LIST_SEPARATOR |
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${processor}-posix.cmake
               -DREXXSAA_INCLUDE_DIR=${REXXSAA_INCLUDE_DIR}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DKOVANE_STORE_SOURCES=${STORE_SOURCES_arg}
               -DKOVANE_REXX_SOURCES=${REXX_SOURCES_arg}
               -DKOVANE_STORE_TEST_SOURCES=${store_tests_arg}
               -DKOVANE_REXX_TEST_SOURCES=${REXX_TEST_SOURCES_arg}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

  # The zip: a folder kovane-VERSION-win<bits> of the tested DLL, its
  # import library and module definition, the header, the licence, the
  # Windows README, the reference and the examples, archived by cmake.
  # Made afresh at every build, after the DLL's sub-build, which decides
  # for itself whether the DLL is out of date.
  set(stem kovane-${PROJECT_VERSION}-${win})
  set(zip ${KOVANE_DIST_DIR}/${stem}.zip)
  set(stage ${KOVANE_DIST_DIR}/${win})
  file(GLOB example_files RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/examples/*.rexx ${CMAKE_SOURCE_DIR}/examples/data/*)
  set(example_copies)
  foreach(f ${example_files})
    list(APPEND example_copies COMMAND ${CMAKE_COMMAND} -E copy
      ${CMAKE_SOURCE_DIR}/${f} ${stage}/${stem}/${f})
  endforeach()
  add_custom_target(${win}_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/${stem}/examples/data
    COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${dll_dir}/libkovane.dll.a
            ${dll_dir}/kovane.def ${CMAKE_SOURCE_DIR}/store/kovane.h
            ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/docs/reference.md
            ${stage}/${stem}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/docs/windows.txt
            -DOUT=${stage}/${stem}/README.txt -DBITS=${bits}
            -DVERSION=${PROJECT_VERSION}
            -P ${CMAKE_SOURCE_DIR}/cmake/WindowsReadme.cmake
    ${example_copies}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${stem}
    BYPRODUCTS ${zip}
    VERBATIM)
  add_dependencies(${win}_zip ${win})
  add_dependencies(dist_win ${win}_zip)

  # Wine maps drive Z: to /, so Z: before an absolute path names the same
  # file to a Windows program.
  set(prefix ${CMAKE_BINARY_DIR}/${wine})
  set(bin ${tests_dir}/bin)
  set(run ${wine_sh} ${win} ${prefix} run)
  add_test(NAME ${wine}_start COMMAND ${wine_sh} ${win} ${prefix} start)
  add_test(NAME ${wine}_stop COMMAND ${wine_sh} ${win} ${prefix} stop)
  set_tests_properties(${wine}_start PROPERTIES FIXTURES_SETUP ${wine} LABELS wine)
  set_tests_properties(${wine}_stop PROPERTIES FIXTURES_CLEANUP ${wine} LABELS wine)
  add_test(NAME ${win}_store_tests COMMAND ${run} ${bin}/store_tests.exe)
  add_test(NAME ${win}_rexx_tests COMMAND ${run} ${bin}/rexx_tests.exe)
  add_test(NAME ${win}_calls
    COMMAND ${run} ${bin}/dll_calls.exe
            Z:${dll} Z:${CMAKE_SOURCE_DIR}/exports/exports.txt)
  add_test(NAME ${win}_version
    COMMAND ${run} ${bin}/dll_version.exe Z:${dll} Z:${CMAKE_SOURCE_DIR}/LICENSE)
  add_test(NAME ${win}_dist
    COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dist_zip.sh ${CMAKE_COMMAND} ${win} ${prefix}
            ${zip} ${dll} ${bin}/dist_example.exe ${KOVANE_MINGW${bits}_CC}
            ${dll_dir}/rexxsaa)
  set(wine_tests ${win}_store_tests ${win}_rexx_tests ${win}_calls
    ${win}_version ${win}_dist)
  if(bits EQUAL 64)
    foreach(suite rexx store)
      add_test(NAME ${win}_${suite}_tests_high_heap
        COMMAND ${run} ${bin}/low_reserved.exe ${bin}/${suite}_tests_high_heap.exe)
      list(APPEND wine_tests ${win}_${suite}_tests_high_heap)
    endforeach()
  endif()
  # Exit codes reach ctest cut to 8 bits, and a crash's code may end in a
  # zero byte; Wine's report of it is caught instead. The timeouts, far
  # above the few seconds these take, only catch a Wine that hangs.
  set_tests_properties(${wine_tests}
    PROPERTIES LABELS wine FIXTURES_REQUIRED ${wine}
               FAIL_REGULAR_EXPRESSION "Unhandled exception")
  set_tests_properties(${wine}_start ${wine}_stop ${wine_tests}
    PROPERTIES TIMEOUT 300)
endfunction()

kovane_windows(32 i686)
kovane_windows(64 x86_64)
