# The 64-bit cross toolchain with the posix-threads compilers, for the
# 64-bit Windows test programs (see mingw-i686-posix.cmake).
set(KOVANE_MINGW_COMPILER_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake)
