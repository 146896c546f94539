# The OS/2 DLL, cross-built with Open Watcom (cmake/openwatcom-os2.cmake)
# from the same store, REXX and binding sources as every other build: an
# LX DLL with module name KOVANE whose exports, imports and data
# attributes come from exports/kovane_os2.lnk (made from exports.txt), its
# import library kovane.lib, and, with BUILD_TESTING, the OS/2 test
# programs and the stand-in REXX.DLL and REXXAPI.DLL they run against.
# The C runtime is static (Open Watcom's clib3r and plib3r), built for
# threads (-bm), since REXX on OS/2 calls from any thread; the DLL is
# initialised for each process that loads it and its data is per process.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "OpenWatcom")
  message(FATAL_ERROR "KOVANE_OS2_DLL needs -DCMAKE_TOOLCHAIN_FILE=cmake/openwatcom-os2.cmake")
endif()

# OS/2's own REXX header comes with Open Watcom; its automatic request for
# rexx.lib is turned off, the imports being named in kovane_os2.lnk.
set(KOVANE_OW_FLAGS -bm -6r -w4 -we)
# The test programs: Open Watcom's C++ start-up for a multi-threaded
# program (-bm) leaves its first thread's data unset and faults before
# main, so they are built single-threaded; their threads call only the
# DLL, whose runtime is the multi-threaded one, and no runtime function.
set(KOVANE_OW_EXE_FLAGS -6r -w4 -we)
add_compile_definitions(REXX_NODEFLIB)

# The format directive's instance options must follow it at once.
set(CMAKE_SHARED_LINKER_FLAGS "system os2v2_dll initinstance terminstance option map"
  CACHE STRING "wlink directives for the OS/2 DLLs" FORCE)
set(CMAKE_EXE_LINKER_FLAGS "system os2v2 option map" CACHE STRING
  "wlink directives for the OS/2 programs" FORCE)

set(KOVANE_OS2_LNK ${CMAKE_SOURCE_DIR}/exports/kovane_os2.lnk)
add_library(kovane SHARED ${STORE_SOURCES} ${REXX_SOURCES} rexx/binding.cpp)
target_include_directories(kovane PRIVATE
  ${CMAKE_SOURCE_DIR}/store ${CMAKE_SOURCE_DIR}/rexx)
target_compile_options(kovane PRIVATE ${KOVANE_OW_FLAGS})
set_target_properties(kovane PROPERTIES
  PREFIX "" OUTPUT_NAME kovane SUFFIX .dll IMPORT_SUFFIX .lib
  LINK_FLAGS "@${KOVANE_OS2_LNK}"
  LINK_DEPENDS ${KOVANE_OS2_LNK})

if(BUILD_TESTING)
  include(${CMAKE_SOURCE_DIR}/tests/os2/native/Os2Programs.cmake)
endif()
