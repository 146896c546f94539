# The shared library: hidden visibility, exports limited by the version
# script in exports/.
add_library(kovane SHARED ${STORE_SOURCES})
target_include_directories(kovane PUBLIC
  ${CMAKE_SOURCE_DIR}/store ${REXXSAA_INCLUDE_DIR})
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
