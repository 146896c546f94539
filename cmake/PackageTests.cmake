# The tests of building, installing and packaging kovane: the man page;
# make install and make uninstall into temporary prefixes, with absolute
# and relative DESTDIRs; the library built alone, with none of the test
# tools; the README's dependency lists against tools/deps.sh; the licence
# in LICENSE, the README, the man page and debian/copyright; the Debian
# packages built and round-tripped through the system, each use checked
# against the package's own files whatever other kovane the machine has
# (one in /usr/local comes first); and make install run as root in a tree
# that another user builds in. A test that needs
# root exits 77 as anyone else, which ctest reports as skipped; make check
# then prints the reason the test gave (tools/ctest_skips.sh).
add_test(NAME package_manpage
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/manpage.sh
          ${CMAKE_SOURCE_DIR}/docs/kovane.3 ${CMAKE_SOURCE_DIR}/exports/exports.txt)
add_test(NAME package_prefix_install
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/prefix_install.sh
          ${CMAKE_BINARY_DIR}/package-prefix)
add_test(NAME package_uninstall
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/uninstall.sh
          ${CMAKE_BINARY_DIR}/package-uninstall)
add_test(NAME package_library_only
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/library_only.sh
          ${CMAKE_BINARY_DIR}/package-library-only)
add_test(NAME package_readme_deps
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/readme_deps.sh)
add_test(NAME package_licence
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/licence.sh)
add_test(NAME package_deb_build
  COMMAND make -C ${CMAKE_SOURCE_DIR} deb DEB_DIR=${CMAKE_BINARY_DIR}/deb)
set_tests_properties(package_deb_build PROPERTIES
  FIXTURES_SETUP kovane_debs)
add_test(NAME package_deb_roundtrip
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/deb_roundtrip.sh
          ${CMAKE_BINARY_DIR}/deb ${CMAKE_BINARY_DIR}/package-deb)
add_test(NAME package_root_install
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/root_install.sh
          ${CMAKE_BINARY_DIR}/package-root-install)
set_tests_properties(package_deb_roundtrip package_root_install PROPERTIES
  SKIP_RETURN_CODE 77)
# While the packages are installed every REXX program on the machine finds
# kovane without LD_LIBRARY_PATH, so the round trip runs alone; the lock
# also keeps it apart from the tests that install without DESTDIR, which
# run ldconfig as root.
set_tests_properties(package_deb_roundtrip PROPERTIES
  FIXTURES_REQUIRED kovane_debs
  RESOURCE_LOCK kovane_system
  RUN_SERIAL ON)
set_tests_properties(package_prefix_install package_uninstall package_root_install
  PROPERTIES RESOURCE_LOCK kovane_system)
