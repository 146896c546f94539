# The import library for the five functions kovane calls in regina.dll,
# made with dlltool from exports/regina_imports.def, for the DLL
# (cmake/Win32Dll.cmake) and the Windows test programs alike: target
# regina_imports, file ${REGINA_IMPORT_LIB}. On 32-bit Windows the
# functions are __stdcall, so the compiler's references carry @N as the
# .def does, and --kill-at makes the library import them by the plain
# names regina.dll exports. x86-64 decorates nothing, so there the @N are
# taken out of a copy of the .def.
get_filename_component(regina_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(REGINA_IMPORT_LIB ${CMAKE_BINARY_DIR}/libregina.dll.a)
set(regina_def ${regina_root}/exports/regina_imports.def)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  file(READ ${regina_def} regina_text)
  string(REGEX REPLACE "@[0-9]+" "" regina_text "${regina_text}")
  set(regina_def ${CMAKE_BINARY_DIR}/regina_imports.def)
  file(CONFIGURE OUTPUT ${regina_def} CONTENT "${regina_text}")
  set(regina_kill_at)
else()
  set(regina_kill_at --kill-at)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${regina_root}/exports/regina_imports.def)
add_custom_command(OUTPUT ${REGINA_IMPORT_LIB}
  COMMAND ${CMAKE_DLLTOOL} ${regina_kill_at}
          --input-def ${regina_def}
          --output-lib ${REGINA_IMPORT_LIB}
  DEPENDS ${regina_def}
  VERBATIM)
add_custom_target(regina_imports DEPENDS ${REGINA_IMPORT_LIB})
