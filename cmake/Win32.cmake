# With KOVANE_WIN32: the 32-bit Windows DLL, cross-built as a sub-build of
# this same tree (KOVANE_WIN32_DLL under cmake/mingw-i686.cmake), and ctest
# checks that read the DLL file itself - its export directory and imports
# through the mingw objdump, its version resource through a small reader
# built for the host - so no Windows is needed to verify it.
include(ExternalProject)
find_program(KOVANE_MINGW_OBJDUMP i686-w64-mingw32-objdump REQUIRED)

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

add_executable(pe_version tests/win32/pe_version.cpp)

add_test(NAME win32_exports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_exports.sh
          ${KOVANE_MINGW_OBJDUMP} ${KOVANE_WIN32_DLL_FILE})
add_test(NAME win32_imports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/win32/dll_imports.sh
          ${KOVANE_MINGW_OBJDUMP} ${KOVANE_WIN32_DLL_FILE})
add_test(NAME win32_version COMMAND pe_version ${KOVANE_WIN32_DLL_FILE})
