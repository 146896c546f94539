/*
 * rexx_cases.h - the REXX functions' case table (rexx_cases.cpp), shared
 * by the GoogleTest suite, which runs it against the scripted stand-in
 * interpreter, and the OS/2 REXX program, which runs it against kovane.dll
 * and the stand-in REXX modules. A host says how to reach the functions
 * and the calling program's variables.
 */
#ifndef KOVANE_REXX_CASES_H
#define KOVANE_REXX_CASES_H

#include "binding.h"

struct case_host {
    /* arrloadfuncs, as a program registers it by its exported name. */
    RexxFunctionHandler *load;
    /* The entry point registered under an upper-case name, or NULL. */
    RexxFunctionHandler *(*function)(const char *name);
    /* Gives back a result buffer that a function got for a long result. */
    void (*free_result)(char *buffer);
    void (*set_variable)(const char *name, const char *value, unsigned long n);
    /* 1 and the value when the variable is set, else 0. */
    int (*get_variable)(const char *name, RXSTRING *value);
    void (*clear_variables)(void);
};

/* Runs the table in order (later steps use arrays made by earlier ones),
   from arrloadfuncs to arrdropfuncs; every array it makes is dropped. */
void run_rexx_cases(const case_host *host);

#endif
