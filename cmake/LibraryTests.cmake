# The tests of the library as built here: a C and a C++ client of the
# public header, the 32-bit sub-build (KOVANE_M32), the REXX layer against
# the stand-in interpreter, the REXX suite in Regina and the export checks.
# Included only with BUILD_TESTING.

# A C and a C++ client that see only the public header and the shared
# library.
add_executable(client_c tests/client/client.c)
add_executable(client_cpp tests/client/client.cpp)
foreach(client client_c client_cpp)
  target_link_libraries(${client} PRIVATE kovane)
  add_test(NAME ${client} COMMAND ${client})
endforeach()

# The 32-bit sub-build: the whole library, its tests and the REXX host, all
# -m32, against Debian's i386 Regina, unpacked (not installed) into the build
# tree. Regina is looked for only in that tree (KOVANE_REGINA_ROOT, and
# values cached by an older sub-build are dropped) and GoogleTest is built
# from source, so nothing 64-bit can be linked in. Without the i386 packages
# configuring fails: the 32-bit tests are never skipped.
if(KOVANE_M32)
  set(KOVANE_M32_DIR ${CMAKE_BINARY_DIR}/m32)
  set(KOVANE_I386_REGINA_ROOT ${CMAKE_BINARY_DIR}/i386-regina/root)
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/tools/i386_regina.sh ${CMAKE_BINARY_DIR}/i386-regina
    RESULT_VARIABLE i386_regina_status)
  if(NOT i386_regina_status EQUAL 0)
    message(FATAL_ERROR "KOVANE_M32: Debian's i386 Regina could not be had "
      "(tools/i386_regina.sh, above); the 32-bit tests need it.")
  endif()
  include(ExternalProject)
  ExternalProject_Add(m32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${KOVANE_M32_DIR}
    CMAKE_ARGS -DKOVANE_STORE_ONLY=OFF -DKOVANE_M32_LIBRARY=ON -DBUILD_TESTING=ON
               -DKOVANE_GTEST_FROM_SOURCE=ON
               -DKOVANE_REGINA_ROOT=${KOVANE_I386_REGINA_ROOT}
               -UREXXSAA_INCLUDE_DIR -UREGINA_LIBRARY
               -DKOVANE_EXPECT_POINTER=4
               -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target
      kovane rexxhost client_c client_cpp store_tests
      rexx_tests_regina rexx_tests_os2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  foreach(t store_tests client_c client_cpp rexx_tests_regina rexx_tests_os2)
    add_test(NAME ${t}_m32 COMMAND ${KOVANE_M32_DIR}/${t})
  endforeach()
  set_tests_properties(rexx_tests_regina_m32 rexx_tests_os2_m32 PROPERTIES
    FIXTURES_REQUIRED latin1
    ENVIRONMENT LOCPATH=${CMAKE_BINARY_DIR}/locale)
  add_test(NAME exports_linux_m32
    COMMAND ${CMAKE_SOURCE_DIR}/tests/exports/linux_exports.sh
            ${KOVANE_M32_DIR}/libkovane.so)
endif()

# The REXX layer with its real binding against the scripted stand-in
# interpreter, once for the Regina column of the platform table and once,
# with the stand-in control program, for the OS/2 column.
set(REXX_TEST_SOURCES
  tests/rexx_layer/frame_test.cpp
  tests/rexx_layer/element_test.cpp
  tests/rexx_layer/copystep_test.cpp
  tests/rexx_layer/stem_test.cpp
  tests/rexx_layer/register_test.cpp
  tests/rexx_layer/registry_test.cpp
  tests/rexx_layer/oom_test.cpp
  tests/rexx_layer/platform_test.cpp
  tests/rexx_layer/cases_test.cpp
  tests/cases/rexx_cases.cpp
  tests/cases/handle_cases.cpp
  tests/rexx_layer/keys_test.cpp
  tests/rexx_layer/refusal_test.cpp)
foreach(variant regina os2)
  set(core rexx_core_${variant})
  add_library(${core} STATIC ${REXX_SOURCES} rexx/binding.cpp
    tests/standin/interp_standin.cpp)
  target_include_directories(${core} PUBLIC ${CMAKE_SOURCE_DIR}/rexx
    ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${core} PUBLIC store_core GTest::gtest)
  target_compile_options(${core} PRIVATE ${KOVANE_LIB_FLAGS})
  add_executable(rexx_tests_${variant} ${REXX_TEST_SOURCES})
  target_link_libraries(rexx_tests_${variant} PRIVATE ${core} GTest::gtest_main)
  add_test(NAME rexx_tests_${variant} COMMAND rexx_tests_${variant})
endforeach()
target_sources(rexx_core_os2 PRIVATE tests/os2/os2_standin.cpp)
target_compile_definitions(rexx_core_os2 PUBLIC KOVANE_OS2)
target_include_directories(rexx_core_os2 BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/os2)

# The process secret compiled for OS/2, against the stand-in's clocks.
add_executable(secret_os2_test tests/os2/secret_os2_test.cpp store/secret.cpp
  tests/os2/os2_timer_standin.cpp)
target_compile_definitions(secret_os2_test PRIVATE KOVANE_OS2 KOVANE_TEST_HOOKS)
target_include_directories(secret_os2_test BEFORE PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/os2 ${CMAKE_SOURCE_DIR}/store)
target_link_libraries(secret_os2_test PRIVATE GTest::gtest_main)
add_test(NAME secret_os2_test COMMAND secret_os2_test)

# The OS/2 branch of the thread record, compiled as for OS/2 against the
# stand-in of the system's thread-local memory.
add_library(thread_record_os2 OBJECT rexx/thread_record.cpp)
target_compile_definitions(thread_record_os2 PRIVATE __OS2__)
target_include_directories(thread_record_os2 BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/tests/os2
  ${CMAKE_SOURCE_DIR}/store)
add_executable(thread_record_os2_test tests/os2/thread_record_os2_test.cpp
  tests/os2/os2_thread_standin.cpp $<TARGET_OBJECTS:thread_record_os2>)
target_include_directories(thread_record_os2_test PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/os2 ${CMAKE_SOURCE_DIR}/rexx)
target_link_libraries(thread_record_os2_test PRIVATE GTest::gtest_main)
add_test(NAME thread_record_os2_test COMMAND thread_record_os2_test)

# A Latin-1 locale in which the C library's toupper maps bytes above 127,
# so the tests can tell the two upper-casing rules apart.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/locale)
add_test(NAME latin1_locale
  COMMAND localedef -i de_DE -f ISO-8859-1 ${CMAKE_BINARY_DIR}/locale/de_DE.ISO-8859-1)
set_tests_properties(latin1_locale PROPERTIES FIXTURES_SETUP latin1)
set_tests_properties(rexx_tests_regina rexx_tests_os2 PROPERTIES
  FIXTURES_REQUIRED latin1
  ENVIRONMENT LOCPATH=${CMAKE_BINARY_DIR}/locale)

include(cmake/RexxTests.cmake OPTIONAL)

add_test(NAME exports_linker_files
  COMMAND ${CMAKE_SOURCE_DIR}/tests/exports/linker_files_agree.sh)
add_test(NAME exports_linux
  COMMAND ${CMAKE_SOURCE_DIR}/tests/exports/linux_exports.sh $<TARGET_FILE:kovane>)
