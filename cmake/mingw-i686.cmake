# Cross toolchain for the 32-bit Windows DLL (cmake/Mingw.cmake).
set(KOVANE_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/Mingw.cmake)
