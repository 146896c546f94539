# The shared library: hidden visibility, exports limited by the version
# script in exports/.
find_library(REGINA_LIBRARY regina ${KOVANE_REGINA_LIBRARY_SEARCH} REQUIRED)

# A shared library of the whole of kovane under that name: the library
# itself, and the benchmark's yardstick built from the same sources.
function(kovane_shared_library name)
  add_library(${name} SHARED ${STORE_SOURCES} ${REXX_SOURCES} rexx/binding.cpp)
  target_include_directories(${name} PUBLIC
    ${CMAKE_SOURCE_DIR}/store ${REXXSAA_INCLUDE_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/rexx)
  target_link_libraries(${name} PRIVATE ${REGINA_LIBRARY})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/exports/kovane.map
    -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/exports/kovane.map)
  target_compile_options(${name} PRIVATE ${KOVANE_LIB_FLAGS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

kovane_shared_library(kovane)
