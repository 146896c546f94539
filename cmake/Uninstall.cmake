# make uninstall: removes every file that the last install recorded in
# install_manifest.txt, under DESTDIR when one is given (the manifest of
# cmake --install records the paths without it), then the package's
# own kovane directory once it is empty, and runs ldconfig after removing
# from the system itself. Shared directories such as lib or include are
# left in place even when empty: other software owns them.
#   cmake -DKOVANE_MANIFEST=<build>/install_manifest.txt -P Uninstall.cmake
if(NOT EXISTS "${KOVANE_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${KOVANE_MANIFEST} not found "
    "(install first, from this build directory)")
endif()

file(STRINGS "${KOVANE_MANIFEST}" installed)
set(destdir "$ENV{DESTDIR}")
set(own_dirs "")
foreach(file IN LISTS installed)
  string(FIND "${file}" "${destdir}" at)
  if(destdir AND NOT at EQUAL 0)
    set(file "${destdir}${file}")
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  get_filename_component(dir_name "${dir}" NAME)
  if(dir_name STREQUAL "kovane")
    list(APPEND own_dirs "${dir}")
  endif()
endforeach()

list(REMOVE_DUPLICATES own_dirs)
foreach(dir IN LISTS own_dirs)
  file(GLOB left "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    message(STATUS "Removing ${dir}")
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${KOVANE_MANIFEST}")

if(destdir STREQUAL "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(KOVANE_LDCONFIG ldconfig PATHS /sbin /usr/sbin)
  if(uid STREQUAL "0" AND KOVANE_LDCONFIG)
    message(STATUS "Running ldconfig")
    execute_process(COMMAND ${KOVANE_LDCONFIG})
  endif()
endif()
