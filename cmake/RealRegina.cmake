# The real-interpreter tiers: the REXX programs of tests/rexx, the examples
# and the documented programs, run in a Regina built by hand from its own
# sources, each tier with a label of its own, when an environment variable
# read at configure time names it:
#   KOVANE_REGINA        Regina 3.9.x for Linux (bin/regina, lib/), against
#                        this build's 64-bit library          label regina_linux
#   KOVANE_REGINA_WIN32  regina.exe and regina.dll for 32-bit Windows (mingw),
#                        under Wine, against the 32-bit DLL   label regina_win32
#   KOVANE_REGINA_WIN64  the same for 64-bit Windows          label regina_win64
#   KOVANE_OS2_REGINA    regina.exe, REGINA.DLL and Regina's REXX.DLL and
#                        REXXAPI.DLL (Open Watcom), under 2ine, against
#                        KOVANE.DLL                            label regina_os2
# The Windows tiers need make check's Windows build (KOVANE_WIN32) and the
# OS/2 tier the OS/2 tests' tools (cmake/Os2.cmake). A tier that cannot
# run says why as a skipped test, which make check prints after ctest's
# summary. Each tier's setup fixture stages the interpreter and the library
# (tests/regina/stage.sh); every program then runs from a fresh copy of
# its folder (tests/regina/in_copy.sh) through tests/regina/run.sh.
set(real_dir ${CMAKE_SOURCE_DIR}/tests/regina)
set(real_root ${CMAKE_BINARY_DIR}/regina)

function(kovane_real_not_run tier why)
  add_test(NAME regina_${tier}_not_run COMMAND ${CMAKE_COMMAND} -E echo
    "SKIPPED: the Regina tier ${tier} was not run: ${why} (see the README)")
  set_tests_properties(regina_${tier}_not_run PROPERTIES
    SKIP_REGULAR_EXPRESSION "SKIPPED: " LABELS regina_${tier})
endfunction()

# kovane_real_tier(TIER HANDLE_BYTES FIXTURES STAGE_ARG...) registers the
# tier's programs; FIXTURES are those its tests need besides its own.
function(kovane_real_tier tier handle_bytes fixtures)
  set(stage ${real_root}/${tier}/stage)
  set(runs ${real_root}/${tier}/runs)
  set(run ${real_dir}/run.sh ${tier} ${stage})
  set(label regina_${tier})
  add_test(NAME ${label}_stage COMMAND ${real_dir}/stage.sh ${tier} ${stage} ${ARGN})
  set_tests_properties(${label}_stage PROPERTIES FIXTURES_SETUP ${label}
    FIXTURES_REQUIRED "${fixtures}")
  set(tests ${label}_stage)

  foreach(test_file ${KOVANE_REXX_TESTS})
    get_filename_component(name ${test_file} NAME_WE)
    add_test(NAME ${label}_${name}
      COMMAND ${real_dir}/in_copy.sh ${KOVANE_REXX_TEST_DIR} ${runs}/${name}
              ${run} ./${name}.rexx)
    set_tests_properties(${label}_${name} PROPERTIES ENVIRONMENT
      "REGINA_MACROS=${KOVANE_REXX_TEST_DIR}/lib;KOVANE_EXPECT_HANDLE=${handle_bytes}")
    list(APPEND tests ${label}_${name})
  endforeach()

  set(example_launcher ${real_dir}/in_copy.sh ${CMAKE_SOURCE_DIR}/examples
    ${runs}/example_@NAME@ ${run})
  set(example_dir ${CMAKE_BINARY_DIR})
  set(example_env "")
  kovane_add_examples(${label}_example_)
  list(APPEND tests ${example_tests})

  # The documented programs, through the scripts that run them in
  # Debian's regina, told to use this tier's interpreter instead.
  kovane_add_doc_programs(${label}_docs_ ${stage})
  list(JOIN run " " run_line)
  set_tests_properties(${doc_program_tests} PROPERTIES ENVIRONMENT
    "KOVANE_RUN_REXX=${run_line}")
  list(APPEND tests ${doc_program_tests})

  # A guard against a program that never ends, not a timing check: under
  # 2ine and Wine an interpreter takes up to a second to start.
  set_tests_properties(${tests} PROPERTIES LABELS ${label} TIMEOUT 600)
  list(REMOVE_ITEM tests ${label}_stage)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED "${label};${fixtures}")
endfunction()

# Linux.
set(regina "$ENV{KOVANE_REGINA}")
if(NOT regina)
  kovane_real_not_run(linux "KOVANE_REGINA does not name a Regina 3.9.x for Linux")
elseif(NOT EXISTS ${regina}/bin/regina)
  kovane_real_not_run(linux "KOVANE_REGINA (${regina}) holds no bin/regina")
elseif(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  kovane_real_not_run(linux "this build is not 64-bit")
else()
  kovane_real_tier(linux 8 "" ${regina} $<TARGET_FILE_DIR:kovane>)
endif()

# Windows, 32-bit and 64-bit, in the Wine prefixes of cmake/Win32.cmake.
foreach(bits 32 64)
  set(regina "$ENV{KOVANE_REGINA_WIN${bits}}")
  if(bits EQUAL 32)
    set(wine wine)
  else()
    set(wine wine64)
  endif()
  if(NOT regina)
    kovane_real_not_run(win${bits} "KOVANE_REGINA_WIN${bits} does not name a Regina for ${bits}-bit Windows")
  elseif(NOT EXISTS ${regina}/regina.exe OR NOT EXISTS ${regina}/regina.dll)
    kovane_real_not_run(win${bits} "KOVANE_REGINA_WIN${bits} (${regina}) holds no regina.exe and regina.dll")
  elseif(NOT KOVANE_WIN32)
    kovane_real_not_run(win${bits} "this build has no Windows DLLs (KOVANE_WIN32 is off)")
  else()
    math(EXPR handle_bytes "${bits} / 8")
    kovane_real_tier(win${bits} ${handle_bytes} ${wine} ${regina}
      ${CMAKE_BINARY_DIR}/win${bits}/kovane.dll ${CMAKE_SOURCE_DIR}/tests/win32/wine.sh
      ${CMAKE_BINARY_DIR}/${wine})
  endif()
endforeach()

# OS/2, under the 2ine that the OS/2 tests use.
set(regina "$ENV{KOVANE_OS2_REGINA}")
if(NOT regina)
  kovane_real_not_run(os2 "KOVANE_OS2_REGINA does not name a Regina for OS/2")
elseif(NOT EXISTS ${regina}/regina.exe)
  kovane_real_not_run(os2 "KOVANE_OS2_REGINA (${regina}) holds no regina.exe")
elseif(NOT KOVANE_OS2_BUILT)
  kovane_real_not_run(os2 "the OS/2 DLL is not built here: ${KOVANE_OS2_WHY}")
else()
  kovane_real_tier(os2 4 "" ${regina} ${KOVANE_OS2_BUILT}/kovane.dll $ENV{KOVANE_2INE})
  # Regina has no REXX threads of its own, but for OS/2 it gives each
  # thread of a host an interpreter: one program in four threads at once.
  add_test(NAME regina_os2_threads
    COMMAND ${real_dir}/in_copy.sh ${CMAKE_SOURCE_DIR}/tests/os2/threads
            ${real_root}/os2/runs/threads ${real_dir}/run.sh os2-program
            ${real_root}/os2/stage ${KOVANE_OS2_BUILT}/os2threads.exe threads.rexx)
  set_tests_properties(regina_os2_threads PROPERTIES LABELS regina_os2
    TIMEOUT 600 FIXTURES_REQUIRED regina_os2)
endif()
