# Cross toolchain for the 64-bit Windows DLL (cmake/Mingw.cmake).
set(KOVANE_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/Mingw.cmake)
