/*
 * register.cpp - the registration table, arrloadfuncs and arrdropfuncs,
 * which make the 16 functions known to the interpreter by address (and
 * withdraw them): the 13 exported ones, and arrcount, arrkeys and
 * arrerror, which only this way reach a program. And arrversion. Registration state lives in the
 * interpreter; the library keeps no record of it.
 */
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
    for (const func_row &row : func_table)
        bind_register(row.name, row.entry);
    result_flag(retstr, '0');
    return RC_OK;
}

REXX_FUNCTION(arrdropfuncs)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(NO_ARGS, argc, argv, NULL);
    if (rc)
        return rc;
    for (const func_row &row : func_table)
        bind_deregister(row.name);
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
