# The shared library: hidden visibility, exports limited by the version
# script in exports/.
find_library(REGINA_LIBRARY regina REQUIRED)

add_library(kovane SHARED ${STORE_SOURCES} ${REXX_SOURCES}
  rexx/binding_regina.cpp)
target_include_directories(kovane PUBLIC
  ${CMAKE_SOURCE_DIR}/store ${REXXSAA_INCLUDE_DIR})
target_include_directories(kovane PRIVATE ${CMAKE_SOURCE_DIR}/rexx)
target_link_libraries(kovane PRIVATE ${REGINA_LIBRARY})
target_link_options(kovane PRIVATE
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/exports/kovane.map
  -Wl,--no-undefined)
set_property(TARGET kovane APPEND PROPERTY
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/exports/kovane.map)
target_compile_options(kovane PRIVATE ${KOVANE_LIB_FLAGS})
set_target_properties(kovane PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

# A C and a C++ client that see only the public header and the shared
# library.
add_executable(client_c tests/client/client.c)
add_executable(client_cpp tests/client/client.cpp)
foreach(client client_c client_cpp)
  target_link_libraries(${client} PRIVATE kovane)
  add_test(NAME ${client} COMMAND ${client})
endforeach()

if(KOVANE_M32)
  include(ExternalProject)
  ExternalProject_Add(m32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/m32
    CMAKE_ARGS -DKOVANE_STORE_ONLY=ON -DKOVANE_GTEST_FROM_SOURCE=ON
               -DKOVANE_EXPECT_POINTER=4
               -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME store_tests_m32 COMMAND ${CMAKE_BINARY_DIR}/m32/store_tests)
endif()

# The REXX layer against the scripted stand-in binding.
add_library(rexx_core STATIC ${REXX_SOURCES} tests/standin/binding_standin.cpp)
target_include_directories(rexx_core PUBLIC ${CMAKE_SOURCE_DIR}/rexx
  ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(rexx_core PUBLIC store_core)
target_compile_options(rexx_core PRIVATE ${KOVANE_LIB_FLAGS})

add_executable(rexx_tests
  tests/rexx_layer/frame_test.cpp
  tests/rexx_layer/element_test.cpp
  tests/rexx_layer/copystep_test.cpp
  tests/rexx_layer/stem_test.cpp
  tests/rexx_layer/register_test.cpp
  tests/rexx_layer/oom_test.cpp)
target_link_libraries(rexx_tests PRIVATE rexx_core GTest::gtest_main)
add_test(NAME rexx_tests COMMAND rexx_tests)

include(cmake/RexxTests.cmake OPTIONAL)

add_test(NAME exports_linker_files
  COMMAND ${CMAKE_SOURCE_DIR}/tests/exports/linker_files_agree.sh)
add_test(NAME exports_linux
  COMMAND ${CMAKE_SOURCE_DIR}/tests/exports/linux_exports.sh $<TARGET_FILE:kovane>)
