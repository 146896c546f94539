# The body of the mingw-w64 cross toolchains (mingw-i686.cmake,
# mingw-x86_64.cmake and their -posix variants set the processor and the
# compiler suffix, then include this): Debian's mingw-w64 compilers,
# resource compiler and dlltool for that processor. Libraries and headers
# come only from the mingw tree, never from the host, so no glibc header
# can slip into the Windows build; the one host file it needs (Regina's
# rexxsaa.h) is looked up by its own path and copied into the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KOVANE_MINGW_PROCESSOR})

set(KOVANE_MINGW_PREFIX ${KOVANE_MINGW_PROCESSOR}-w64-mingw32)
# Empty: the compilers Debian's alternatives choose (win32 threads). The
# posix-threads toolchains set "-posix".
set(CMAKE_C_COMPILER ${KOVANE_MINGW_PREFIX}-gcc${KOVANE_MINGW_COMPILER_SUFFIX})
set(CMAKE_CXX_COMPILER ${KOVANE_MINGW_PREFIX}-g++${KOVANE_MINGW_COMPILER_SUFFIX})
set(CMAKE_RC_COMPILER ${KOVANE_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${KOVANE_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${KOVANE_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${KOVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
