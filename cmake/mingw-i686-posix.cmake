# The 32-bit cross toolchain with Debian's posix-threads mingw-w64
# compilers, for the Windows test programs: GoogleTest and the stand-in
# interpreter use std::mutex, which GCC 12's win32-threads compilers lack.
# The DLL itself is built with the default compilers.
set(KOVANE_MINGW_COMPILER_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
