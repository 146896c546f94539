/*
 * functions.h - the REXX external functions, for the registration table
 * and for tests that call them directly: the 13 the library exports, and
 * three that arrloadfuncs registers by address but nothing exports.
 */
#ifndef KOVANE_FUNCTIONS_H
#define KOVANE_FUNCTIONS_H

#include "frame.h"

#define KOVANE_VERSION_TEXT "1.0.0"

#define DECLARE_REXX_FUNCTION(name)                                          \
    extern "C" APIRET APIENTRY name(rexx_name_arg, ULONG, PRXSTRING,          \
                                    rexx_queue_arg, PRXSTRING)

DECLARE_REXX_FUNCTION(arrnew);
DECLARE_REXX_FUNCTION(arrset);
DECLARE_REXX_FUNCTION(arrget);
DECLARE_REXX_FUNCTION(arrin);
DECLARE_REXX_FUNCTION(arrdrop);
DECLARE_REXX_FUNCTION(arrdoover);
DECLARE_REXX_FUNCTION(arrcopy);
DECLARE_REXX_FUNCTION(arrtostem);
DECLARE_REXX_FUNCTION(arrfromstem);
DECLARE_REXX_FUNCTION(arrdefault);
DECLARE_REXX_FUNCTION(arrversion);
DECLARE_REXX_FUNCTION(arrloadfuncs);
DECLARE_REXX_FUNCTION(arrdropfuncs);

DECLARE_REXX_FUNCTION(arrcount);
DECLARE_REXX_FUNCTION(arrkeys);
DECLARE_REXX_FUNCTION(arrerror);

#endif /* KOVANE_FUNCTIONS_H */
