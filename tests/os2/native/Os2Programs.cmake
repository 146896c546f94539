# The OS/2 test programs and the stand-in REXX modules, cross-built with
# Open Watcom beside kovane.dll (cmake/Os2Dll.cmake) and run under an
# OS/2 loader by the host build's tests (cmake/Os2.cmake):
#   REXX.DLL, REXXAPI.DLL  stand-ins for the system REXX modules;
#   os2store.exe           the store's and the handles' case tables, with
#                          the store and registry compiled in (test hooks);
#   os2rexx.exe            the REXX functions' case table through kovane.dll
#                          and the stand-ins, the store cases through the
#                          DLL's C interface, and the threads run.
set(os2_tests ${CMAKE_SOURCE_DIR}/tests/os2/native)
set(cases ${CMAKE_SOURCE_DIR}/tests/cases)

add_library(standin_rexx SHARED ${os2_tests}/standin_rexx.c)
add_library(standin_rexxapi SHARED ${os2_tests}/standin_rexxapi.c)
set_target_properties(standin_rexx PROPERTIES OUTPUT_NAME REXX PREFIX ""
  SUFFIX .DLL IMPORT_SUFFIX .lib
  LINK_FLAGS "option modname=REXX export RexxVariablePool export standin_clear export standin_set export standin_get export standin_count")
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
target_link_libraries(os2rexx PRIVATE kovane standin_rexx standin_rexxapi)
foreach(t os2store os2rexx)
  target_compile_options(${t} PRIVATE ${KOVANE_OW_FLAGS})
endforeach()

# The README.os2 program, run from the unpacked zip; it loads KOVANE.DLL by
# name, as RxFuncAdd does, so it links only the stand-in REXXAPI.
add_executable(os2dist ${os2_tests}/dist_main.cpp)
target_include_directories(os2dist PRIVATE ${os2_tests})
target_link_libraries(os2dist PRIVATE standin_rexxapi)
target_compile_options(os2dist PRIVATE ${KOVANE_OW_FLAGS})
