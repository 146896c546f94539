# The Windows DLL, 32-bit or 64-bit after the toolchain (cmake/mingw-i686.cmake
# or cmake/mingw-x86_64.cmake), cross-built with mingw-w64 from the same
# store, REXX and binding sources as libkovane.so. The only host file it
# uses is Regina's rexxsaa.h, copied into the build tree so the cross
# compiler never searches the host's include directory (whose glibc headers
# would shadow mingw's). Regina is reached through an import library made
# here from exports/regina_imports.def; what the DLL exports comes from
# exports/kovane.def (32-bit) or exports/kovane_win64.def alone, which also
# turns off mingw's automatic export of every global symbol. Both bitnesses
# give kovane.dll, its mingw import library libkovane.dll.a, and in
# kovane.def the module definition of the build's exports, for MSVC's
# lib /def.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  message(FATAL_ERROR "KOVANE_WIN32_DLL needs -DCMAKE_TOOLCHAIN_FILE="
    "cmake/mingw-i686.cmake or cmake/mingw-x86_64.cmake")
endif()
enable_language(RC)

set(KOVANE_REXXSAA_DIR ${CMAKE_BINARY_DIR}/rexxsaa)
configure_file(${REXXSAA_INCLUDE_DIR}/rexxsaa.h
  ${KOVANE_REXXSAA_DIR}/rexxsaa.h COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/ReginaImports.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KOVANE_DEF ${CMAKE_SOURCE_DIR}/exports/kovane_win64.def)
else()
  set(KOVANE_DEF ${CMAKE_SOURCE_DIR}/exports/kovane.def)
endif()
configure_file(${KOVANE_DEF} ${CMAKE_BINARY_DIR}/kovane.def COPYONLY)

add_library(kovane SHARED ${STORE_SOURCES} ${REXX_SOURCES} rexx/binding.cpp
  ${KOVANE_DEF} exports/kovane.rc)
add_dependencies(kovane regina_imports)
target_include_directories(kovane PRIVATE
  ${CMAKE_SOURCE_DIR}/store ${CMAKE_SOURCE_DIR}/rexx ${KOVANE_REXXSAA_DIR})
target_compile_options(kovane PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${KOVANE_LIB_FLAGS}>)
target_link_libraries(kovane PRIVATE ${REGINA_IMPORT_LIB})
# -static: libgcc and libstdc++ (and winpthread, should the compiler be the
# posix-threads variant) go into the DLL, which then needs only regina.dll
# and the system's KERNEL32 and msvcrt. With stdcall fix-ups off, an export
# whose decoration in kovane.def does not match the compiled symbol is an
# error rather than a silent guess (x86-64 has no decorations to match).
# No time stamp, and stripped (-s) of the symbol table and of the debug
# sections that mingw's static runtime brings (unstripped, the symbol
# table differed from one build tree to another): the same sources give
# the same DLL bytes in any build tree, so make win32 and make win64 give
# the DLLs the zips carry.
target_link_options(kovane PRIVATE
  -static -s -Wl,--no-undefined -Wl,--disable-stdcall-fixup
  -Wl,--no-insert-timestamp)
set_target_properties(kovane PROPERTIES PREFIX "" OUTPUT_NAME kovane)
