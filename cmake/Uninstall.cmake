# make uninstall: removes every file that the last install recorded in
# install_manifest.txt, under DESTDIR when one is given, then the package's
# own kovane directories once they are empty, then each directory above a
# removed file that the install made (install_created_dirs.txt, beside the
# manifest, lists them) once it is empty, and runs ldconfig after removing
# from the system itself. A directory that was there before the install,
# such as /usr/local/lib, stays even when empty: other software owns it;
# so does one that still holds a file of anyone else's.
#
# The manifest of cmake --install records every path without DESTDIR, so
# DESTDIR always goes in front. A relative DESTDIR is taken from the
# directory this runs in, as an install does: the Makefile makes it
# absolute before either. When not one file of the manifest is found, the
# DESTDIR is not the one installed to: that is an error, and the manifest
# is kept, as it is after any failure; it goes only once every file is gone.
#   cmake -DKOVANE_MANIFEST=<build>/install_manifest.txt -P Uninstall.cmake
if(NOT EXISTS "${KOVANE_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${KOVANE_MANIFEST} not found "
    "(install first, from this build directory)")
endif()

file(STRINGS "${KOVANE_MANIFEST}" installed)
# An install by an older kovane wrote no such list: its directories stay.
get_filename_component(build_dir "${KOVANE_MANIFEST}" DIRECTORY)
set(created_record "${build_dir}/install_created_dirs.txt")
set(created "")
if(EXISTS "${created_record}")
  file(STRINGS "${created_record}" created)
endif()
set(destdir "$ENV{DESTDIR}")
if(destdir AND NOT IS_ABSOLUTE "${destdir}")
  get_filename_component(destdir "${destdir}" ABSOLUTE)
endif()
list(LENGTH installed listed)
if(listed EQUAL 0)
  message(FATAL_ERROR "${KOVANE_MANIFEST} lists no files")
endif()

set(own_dirs "")
set(removed 0)
foreach(file IN LISTS installed)
  set(file "${destdir}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "Could not remove ${file}; ${KOVANE_MANIFEST} is kept")
    endif()
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  get_filename_component(dir_name "${dir}" NAME)
  if(dir_name STREQUAL "kovane")
    list(APPEND own_dirs "${dir}")
  endif()
endforeach()

if(removed EQUAL 0)
  if(destdir)
    set(where "under DESTDIR ${destdir}")
  else()
    set(where "without DESTDIR")
  endif()
  message(FATAL_ERROR "None of the ${listed} files of ${KOVANE_MANIFEST} "
    "is there ${where}: was the last install made with another DESTDIR? "
    "The manifest is kept.")
endif()

list(REMOVE_DUPLICATES own_dirs)
foreach(dir IN LISTS own_dirs)
  file(GLOB left "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    message(STATUS "Removing ${dir}")
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
# Up from each file's directory for as long as the install made the
# directory: all above one that was there before were there too. One that
# still holds something ends the walk: a file of someone else's keeps it,
# and a directory that the walk of a later file empties brings that walk
# back up to it.
foreach(file IN LISTS installed)
  get_filename_component(dir "${destdir}${file}" DIRECTORY)
  list(FIND created "${dir}" made)
  while(NOT made EQUAL -1)
    if(IS_DIRECTORY "${dir}")
      file(GLOB left "${dir}/*")
      if(left)
        break()
      endif()
      message(STATUS "Removing ${dir}")
      file(REMOVE_RECURSE "${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
    list(FIND created "${dir}" made)
  endwhile()
endforeach()
file(REMOVE "${KOVANE_MANIFEST}" "${created_record}")

if(destdir STREQUAL "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(KOVANE_LDCONFIG ldconfig PATHS /sbin /usr/sbin)
  if(uid STREQUAL "0" AND KOVANE_LDCONFIG)
    message(STATUS "Running ldconfig")
    execute_process(COMMAND ${KOVANE_LDCONFIG})
  endif()
endif()
