# The OS/2 DLL's tests (label "os2"), registered when WATCOM names an Open
# Watcom v2 installation and KOVANE_2INE a folder holding 2ine's lx_loader
# and libraries, both read from the environment when configuring. The DLL,
# the stand-in REXX modules and the OS/2 test programs are a sub-build
# (KOVANE_OS2_DLL under cmake/openwatcom-os2.cmake, BUILD_TESTING on). Its
# exports and imports are read with Open Watcom's wdump; the programs run
# under 2ine, each in a folder of its own holding the DLLs it loads (2ine
# looks for DLLs in the current folder only); and the zip made from the
# tested DLL is unpacked and its README's program run the same way.
# Without the tools one test says, as a skipped test, that the OS/2 tests
# were not run and why; make check prints that after ctest's summary.
# KOVANE_OS2_TESTS=OFF (a package build) leaves them out altogether.
# KOVANE_OS2_BUILT names the sub-build's folder once the tests are
# registered, and KOVANE_OS2_WHY says otherwise why not, for the OS/2
# real-interpreter tier (cmake/RealRegina.cmake).
set(KOVANE_OS2_BUILT "")
set(KOVANE_OS2_WHY "KOVANE_OS2_TESTS is off")
if(NOT KOVANE_OS2_TESTS)
  return()
endif()
set(watcom "$ENV{WATCOM}")
set(two_ine "$ENV{KOVANE_2INE}")
set(why "")
if(NOT watcom OR NOT (EXISTS ${watcom}/binl64/wcl386 OR EXISTS ${watcom}/binl/wcl386))
  set(why "WATCOM does not name an Open Watcom v2 installation")
elseif(NOT two_ine OR NOT EXISTS ${two_ine}/lx_loader)
  set(why "KOVANE_2INE does not name a folder holding 2ine's lx_loader")
endif()
set(KOVANE_OS2_WHY "${why}")
if(why)
  add_test(NAME os2_not_run COMMAND ${CMAKE_COMMAND} -E echo
    "SKIPPED: the OS/2 tests were not run: ${why} (see the README)")
  set_tests_properties(os2_not_run PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: ")
  return()
endif()

include(ExternalProject)
find_program(KOVANE_WDUMP wdump PATHS ${watcom}/binl64 ${watcom}/binl NO_DEFAULT_PATH REQUIRED)
set(os2_dir ${CMAKE_BINARY_DIR}/os2)
# wcl386 finds the compilers it drives on PATH, as Open Watcom's own
# setup scripts arrange; flags meant for the host compiler (a package
# build's CFLAGS, say) are not passed on to it.
set(ow_env ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS
  --unset=CPPFLAGS --unset=LDFLAGS
  "PATH=${watcom}/binl64:${watcom}/binl:$ENV{PATH}" WATCOM=${watcom})
ExternalProject_Add(os2
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${os2_dir}
  CMAKE_COMMAND ${ow_env} ${CMAKE_COMMAND}
  CMAKE_ARGS -DKOVANE_OS2_DLL=ON -DBUILD_TESTING=ON
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/openwatcom-os2.cmake
             -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${ow_env} ${CMAKE_COMMAND} --build <BINARY_DIR>
  BUILD_BYPRODUCTS ${os2_dir}/kovane.dll ${os2_dir}/os2store.exe
                   ${os2_dir}/os2rexx.exe ${os2_dir}/os2dist.exe
                   ${os2_dir}/os2threads.exe
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

set(run_2ine ${CMAKE_SOURCE_DIR}/tests/os2/native/run_2ine.sh)
set(stand_ins ${os2_dir}/REXX.DLL ${os2_dir}/REXXAPI.DLL)
add_test(NAME os2_exports COMMAND ${CMAKE_SOURCE_DIR}/tests/os2/native/lx_exports.sh
  ${KOVANE_WDUMP} ${os2_dir}/kovane.dll ${CMAKE_SOURCE_DIR}/exports/exports.txt)
add_test(NAME os2_store COMMAND ${run_2ine} ${two_ine} ${os2_dir}/run-store
  ${os2_dir}/os2store.exe)
add_test(NAME os2_rexx COMMAND ${run_2ine} ${two_ine} ${os2_dir}/run-rexx
  ${os2_dir}/os2rexx.exe ${os2_dir}/kovane.dll ${stand_ins})

set(KOVANE_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(os2_zip ${KOVANE_DIST_DIR}/kovane-${PROJECT_VERSION}-os2.zip)
add_custom_target(dist_os2 ALL
  COMMAND ${CMAKE_SOURCE_DIR}/tests/os2/native/make_zip.sh ${CMAKE_COMMAND}
          ${os2_dir} ${os2_zip} ${PROJECT_VERSION}
  DEPENDS os2
  COMMENT "The OS/2 zip from the DLL its tests run")
add_test(NAME os2_dist COMMAND ${CMAKE_SOURCE_DIR}/tests/os2/native/dist_zip.sh
  ${CMAKE_COMMAND} ${two_ine} ${os2_zip} ${os2_dir} ${os2_dir}/run-dist)
set_tests_properties(os2_exports os2_store os2_rexx os2_dist PROPERTIES LABELS os2)
set(KOVANE_OS2_BUILT ${os2_dir})
