# The OS/2 test programs and the stand-in REXX modules, cross-built with
# Open Watcom beside kovane.dll (cmake/Os2Dll.cmake) and run under an
# OS/2 loader by the host build's tests (cmake/Os2.cmake):
#   REXX.DLL, REXXAPI.DLL  stand-ins for the system REXX modules; REXX.DLL
#                          names its pool entry REXXVARIABLEPOOL, at
#                          ordinal 2, as Regina's OS/2 REXX.DLL does, so
#                          that an import of it by its mixed-case name
#                          fails here as it does there;
#   os2store.exe           the store's and the handles' case tables, with
#                          the store and registry compiled in (test hooks);
#   os2rexx.exe            the REXX functions' case table through kovane.dll
#                          and the stand-ins, the store cases through the
#                          DLL's C interface, and the threads run;
#   os2threads.exe         a REXX program in several threads at once
#                          through a real REXX.DLL's RexxStart (ordinal 1),
#                          for the Regina for OS/2 tier.
set(os2_tests ${CMAKE_SOURCE_DIR}/tests/os2/native)
set(cases ${CMAKE_SOURCE_DIR}/tests/cases)

add_library(standin_rexx SHARED ${os2_tests}/standin_rexx.c)
add_library(standin_rexxapi SHARED ${os2_tests}/standin_rexxapi.c)
set_target_properties(standin_rexx PROPERTIES OUTPUT_NAME REXX PREFIX ""
  SUFFIX .DLL IMPORT_SUFFIX .lib
  LINK_FLAGS "option modname=REXX export REXXVARIABLEPOOL.2=RexxVariablePool export standin_clear export standin_set export standin_get export standin_count")
set_target_properties(standin_rexxapi PROPERTIES OUTPUT_NAME REXXAPI PREFIX ""
  SUFFIX .DLL IMPORT_SUFFIX .lib
  LINK_FLAGS "option modname=REXXAPI export RexxRegisterFunctionExe.18 export RexxDeregisterFunction.19 export standin_function export standin_registered")
foreach(t standin_rexx standin_rexxapi)
  target_compile_options(${t} PRIVATE -bm -6r -w4 -we)
endforeach()

add_executable(os2store ${os2_tests}/store_main.cpp ${os2_tests}/case_report.cpp
  ${cases}/store_cases.cpp ${cases}/hash_cases.cpp ${cases}/handle_cases.cpp
  ${STORE_SOURCES} store/alloc_hooks.cpp rexx/registry.cpp)
target_compile_definitions(os2store PRIVATE KOVANE_TEST_HOOKS KOVANE_CASES_ALONE)
target_include_directories(os2store PRIVATE ${CMAKE_SOURCE_DIR}/store
  ${CMAKE_SOURCE_DIR}/rexx ${cases})

add_executable(os2rexx ${os2_tests}/rexx_main.cpp ${os2_tests}/case_report.cpp
  ${cases}/rexx_cases.cpp ${cases}/store_cases.cpp)
target_compile_definitions(os2rexx PRIVATE KOVANE_CASES_ALONE)
target_include_directories(os2rexx PRIVATE ${CMAKE_SOURCE_DIR}/store
  ${CMAKE_SOURCE_DIR}/rexx ${cases} ${os2_tests})
# Import libraries made from the DLLs with wlib, as the zip's is, so that
# they name each module by its module name (KOVANE, REXX, REXXAPI) rather
# than by its file name, as the linker's own import library does.
get_filename_component(ow_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
find_program(KOVANE_WLIB wlib PATHS ${ow_bin} NO_DEFAULT_PATH REQUIRED)
set(import_libs)
foreach(t kovane standin_rexx standin_rexxapi)
  set(lib ${CMAKE_BINARY_DIR}/imports/${t}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/imports
    COMMAND ${CMAKE_COMMAND} -E rm -f ${lib}
    COMMAND ${KOVANE_WLIB} -q -n -b ${lib} +$<TARGET_FILE:${t}>
    DEPENDS ${t})
  list(APPEND import_libs ${lib})
endforeach()
add_custom_target(import_libs DEPENDS ${import_libs})
add_dependencies(os2rexx import_libs)
target_link_libraries(os2rexx PRIVATE ${import_libs})
foreach(t os2store os2rexx)
  target_compile_options(${t} PRIVATE ${KOVANE_OW_EXE_FLAGS})
endforeach()

# The README.os2 program, run from the unpacked zip; it loads KOVANE.DLL by
# name, as RxFuncAdd does, so it links only the stand-in REXXAPI.
add_executable(os2dist ${os2_tests}/dist_main.cpp)
target_include_directories(os2dist PRIVATE ${os2_tests})
add_dependencies(os2dist import_libs)
target_link_libraries(os2dist PRIVATE ${CMAKE_BINARY_DIR}/imports/standin_rexxapi.lib)
target_compile_options(os2dist PRIVATE ${KOVANE_OW_EXE_FLAGS})

add_executable(os2threads ${os2_tests}/threads_host.cpp)
target_include_directories(os2threads PRIVATE ${CMAKE_SOURCE_DIR}/store)
target_compile_options(os2threads PRIVATE ${KOVANE_OW_EXE_FLAGS})
set_target_properties(os2threads PROPERTIES LINK_FLAGS "import RexxStart REXX.1")

# The atomic operations' measurement (make bench runs it when the tools
# are there).
add_executable(os2lockbench ${CMAKE_SOURCE_DIR}/bench/os2_lock_bench.cpp)
target_include_directories(os2lockbench PRIVATE ${CMAKE_SOURCE_DIR}/store)
target_compile_options(os2lockbench PRIVATE ${KOVANE_OW_EXE_FLAGS} -ox)
