# Installing kovane the way C and REXX users expect: the shared library as
# libkovane.so.1.0.0 with the SONAME libkovane.so.1 and both links (Regina
# opens the unversioned libkovane.so at run time), the header, kovane.pc,
# a CMake package whose find_package(kovane) gives kovane::kovane, the
# kovane(3) man page and the licence in share/doc/kovane; ldconfig after a system install; an uninstall target
# driven by install_manifest.txt and by the list of the directories the
# install made. The tests of all this are in cmake/PackageTests.cmake.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(kovane PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})

# The 32-bit sub-build is never installed, and its Regina headers lie in
# the build tree, a path that no exported target may carry.
if(KOVANE_M32_LIBRARY)
  return()
endif()

# The build tree sees the header in store/, an installed tree in its include
# directory; both need Regina's rexxsaa.h, which kovane.h includes. An
# absolute source path may not be exported, hence the generator expressions
# in place of the plain directories the library target was given.
set_property(TARGET kovane PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/store>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  ${REXXSAA_INCLUDE_DIR})

# Every directory the install writes into. Before a file is installed, the
# ones of these that are missing - with each missing directory above them,
# DESTDIR and the prefix among them - are added to install_created_dirs.txt
# beside the manifest, so that make uninstall removes again, once empty,
# exactly the directories the install made, and none that were there before
# it. An install repeated over the last one, not uninstalled yet, adds to
# the list rather than replacing it: the first one made those directories.
# The list holds the paths with DESTDIR, a relative one taken from the
# directory the install runs in, as cmake --install takes it.
set(KOVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kovane)
set(KOVANE_INSTALL_DIRS ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_INCLUDEDIR}
  ${CMAKE_INSTALL_MANDIR}/man3 ${CMAKE_INSTALL_DOCDIR} ${KOVANE_CMAKE_DIR}
  ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
list(JOIN KOVANE_INSTALL_DIRS "\" \"" KOVANE_INSTALL_DIRS_QUOTED)
install(CODE "
  set(record \"${CMAKE_BINARY_DIR}/install_created_dirs.txt\")
  set(created \"\")
  if(EXISTS \"\${record}\")
    file(STRINGS \"\${record}\" created)
  endif()
  set(destdir \"\$ENV{DESTDIR}\")
  if(destdir AND NOT IS_ABSOLUTE \"\${destdir}\")
    get_filename_component(destdir \"\${destdir}\" ABSOLUTE)
  endif()
  foreach(dir IN ITEMS \"${KOVANE_INSTALL_DIRS_QUOTED}\")
    if(NOT IS_ABSOLUTE \"\${dir}\")
      set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endif()
    set(dir \"\${destdir}\${dir}\")
    while(NOT EXISTS \"\${dir}\")
      list(APPEND created \"\${dir}\")
      get_filename_component(dir \"\${dir}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES created)
  file(WRITE \"\${record}\" \"\")
  foreach(dir IN LISTS created)
    file(APPEND \"\${record}\" \"\${dir}\\n\")
  endforeach()
")

install(TARGETS kovane EXPORT kovaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/store/kovane.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/kovane.3
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT kovaneTargets NAMESPACE kovane::
  DESTINATION ${KOVANE_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/kovaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/kovaneConfig.cmake
  INSTALL_DESTINATION ${KOVANE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kovaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/kovaneConfig.cmake
  ${CMAKE_BINARY_DIR}/kovaneConfigVersion.cmake
  DESTINATION ${KOVANE_CMAKE_DIR})

# kovane.pc is written when installing, not when configuring, so that its
# prefix is the one actually installed to (cmake --install --prefix). Its
# library and header directories are written from ${exec_prefix} and
# ${prefix}; only one given as an absolute path outside the prefix stays
# absolute.
install(CODE "
  set(KOVANE_PC_VERSION \"${PROJECT_VERSION}\")
  set(KOVANE_PC_REXXSAA \"${REXXSAA_INCLUDE_DIR}\")
  set(KOVANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  # kovane_pc_dir(VAR DIR BASE): VAR is DIR from the pkg-config variable
  # BASE when DIR lies in the prefix, else DIR as it is.
  function(kovane_pc_dir var dir base)
    set(path \"\${dir}\")
    if(IS_ABSOLUTE \"\${path}\")
      file(RELATIVE_PATH path \"\${CMAKE_INSTALL_PREFIX}\" \"\${path}\")
    endif()
    if(path MATCHES \"^[.][.]/\")
      set(\${var} \"\${dir}\" PARENT_SCOPE)
    else()
      set(\${var} \"\\\${\${base}}/\${path}\" PARENT_SCOPE)
    endif()
  endfunction()
  kovane_pc_dir(KOVANE_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\" exec_prefix)
  kovane_pc_dir(KOVANE_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\" prefix)
  configure_file(\"${CMAKE_SOURCE_DIR}/cmake/kovane.pc.in\"
    \"${CMAKE_BINARY_DIR}/kovane.pc\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/kovane.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installed into the system itself (no DESTDIR, as root), the loader's cache
# must learn the new library, or Regina's dlopen of libkovane.so may miss it.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_program(KOVANE_LDCONFIG ldconfig PATHS /sbin /usr/sbin)
    if(uid STREQUAL \"0\" AND KOVANE_LDCONFIG)
      message(STATUS \"Running ldconfig\")
      execute_process(COMMAND \${KOVANE_LDCONFIG})
    endif()
  endif()
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND}
    -DKOVANE_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
