# The shared library: hidden visibility, exports limited by the version
# script in exports/.
find_library(REGINA_LIBRARY regina ${KOVANE_REGINA_LIBRARY_SEARCH} REQUIRED)

add_library(kovane SHARED ${STORE_SOURCES} ${REXX_SOURCES} rexx/binding.cpp)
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
