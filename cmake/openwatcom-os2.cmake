# Cross-compiling for 32-bit OS/2 with Open Watcom v2, found through the
# WATCOM environment variable (the root of an Open Watcom installation,
# holding h/os2 and lib386/os2, with the Linux tools in binl64 or binl).
set(CMAKE_SYSTEM_NAME OS2)
set(CMAKE_SYSTEM_PROCESSOR x86)
if(NOT DEFINED ENV{WATCOM})
  message(FATAL_ERROR "The OS/2 build needs Open Watcom v2: set WATCOM to "
    "its installation (see the README).")
endif()
find_program(KOVANE_WCL386 wcl386 PATHS $ENV{WATCOM}/binl64 $ENV{WATCOM}/binl
  NO_DEFAULT_PATH REQUIRED)
set(CMAKE_C_COMPILER ${KOVANE_WCL386})
set(CMAKE_CXX_COMPILER ${KOVANE_WCL386})
set(CMAKE_FIND_ROOT_PATH $ENV{WATCOM})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
