/*
 * register.cpp - the registration table, arrloadfuncs and arrdropfuncs,
 * which make the 16 functions known to the interpreter by address (and
 * withdraw them): the 13 exported ones, and arrcount, arrkeys and
 * arrerror, which only this way reach a program; and arrversion.
 * Registration state lives in the interpreter; the library keeps no
 * record of it.
 */
#include "compat.h"

#include "frame.h"

#include "functions.h"

#include <string.h>

struct func_row {
    const char *name;
    RexxFunctionHandler *entry;
};

static const func_row func_table[] = {
    {"ARRNEW", arrnew},
    {"ARRSET", arrset},
    {"ARRGET", arrget},
    {"ARRIN", arrin},
    {"ARRDROP", arrdrop},
    {"ARRDOOVER", arrdoover},
    {"ARRCOPY", arrcopy},
    {"ARRTOSTEM", arrtostem},
    {"ARRFROMSTEM", arrfromstem},
    {"ARRDEFAULT", arrdefault},
    {"ARRVERSION", arrversion},
    {"ARRLOADFUNCS", arrloadfuncs},
    {"ARRDROPFUNCS", arrdropfuncs},
    {"ARRCOUNT", arrcount},
    {"ARRKEYS", arrkeys},
    {"ARRERROR", arrerror},
};

static const call_shape NO_ARGS = {0, 0, false, false};

REXX_FUNCTION(arrloadfuncs)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(NO_ARGS, argc, argv, NULL);
    if (rc)
        return rc;
    // Every row is tried; a name the interpreter refuses (one already
    // registered, say) is the interpreter's business.
    for (size_t i = 0; i < KOVANE_COUNT_OF(func_table); ++i)
        bind_register(func_table[i].name, func_table[i].entry);
    result_flag(retstr, '0');
    return RC_OK;
}

REXX_FUNCTION(arrdropfuncs)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(NO_ARGS, argc, argv, NULL);
    if (rc)
        return rc;
    for (size_t i = 0; i < KOVANE_COUNT_OF(func_table); ++i)
        bind_deregister(func_table[i].name);
    result_flag(retstr, '0');
    return RC_OK;
}

REXX_FUNCTION(arrversion)
{
    (void)called_as, (void)queue, (void)argc, (void)argv;
    memcpy(retstr->strptr, KOVANE_VERSION_TEXT, 5);
    retstr->strlength = 5;
    return RC_OK;
}
