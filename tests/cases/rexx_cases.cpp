/*
 * rexx_cases.cpp - the REXX functions as a program calls them, one table
 * of steps run in order: registration, the element functions and their
 * refusals (count, handle, key), defaults, a result longer than the
 * interpreter's 256-byte buffer, the walk with its restart, a copy that
 * outlives its source, a dropped handle, both directions of the stem
 * exchange (a key the pool refuses as a literal name included), the
 * count, the keys as a list stem, the reason for a refusal, and
 * withdrawal. Arguments and results are byte strings with a few tokens:
 * "#1" to "#3" name arrays kept by earlier steps (a result "#n" keeps the
 * handle), "#L" is 300 bytes, LEFT_OUT is a left-out argument and UNSET a
 * variable that is not set.
 */
#include "rexx_cases.h"

#include "case_check.h"

#include <string.h>

namespace {

#define LEFT_OUT "\x01out"
#define UNSET "\x01unset"
#define LONG_ARG "#L"
/* Special steps: check or set a variable of the calling program, or check
   that a function is no longer registered. */
#define CHECK_VAR "="
#define SET_VAR "!"
#define GONE "?"

struct rexx_step {
    const char *fn;
    int argc;
    const char *args[4];
    ULONG rc;
    const char *result; /* NULL: not looked at */
};

const rexx_step STEPS[] = {
    {"ARRLOADFUNCS", 1, {"x"}, 22, NULL},
    {"ARRLOADFUNCS", 0, {NULL}, 0, "0"},
    {"ARRVERSION", 2, {"any", "2"}, 0, "1.0.0"},
    {"ARRNEW", 2, {"1", "2"}, 22, NULL},
    {"ARRNEW", 0, {NULL}, 0, "#1"},
    {"ARRSET", 3, {"#1", "k", "v"}, 0, "0"},
    {"ARRGET", 2, {"#1", "k"}, 0, "v"},
    {"ARRGET", 2, {"#1", "absent"}, 0, ""},
    {"ARRSET", 2, {"#1", "k"}, 22, NULL},
    {"ARRSET", 3, {"#1", LEFT_OUT, "v"}, 22, NULL},
    {"ARRGET", 2, {"abc", "k"}, 22, NULL},
    {"ARRGET", 0, {NULL}, 22, NULL},
    {"ARRSET", 3, {"#1", "", "empty key"}, 0, "0"},
    {"ARRGET", 2, {"#1", ""}, 0, "empty key"},
    {"ARRIN", 3, {"#1", "k", ""}, 0, "1"},
    {"ARRIN", 3, {"#1", "k", "x"}, 0, "0"},
    {"ARRIN", 1, {"#1"}, 22, NULL},
    {"ARRIN", 3, {"#1", LEFT_OUT, "k"}, 22, NULL},
    {"ARRDEFAULT", 2, {"#1", "d"}, 0, "0"},
    {"ARRGET", 2, {"#1", "absent"}, 0, "d"},
    {"ARRSET", 3, {"#1", "e", ""}, 0, "0"},
    {"ARRGET", 2, {"#1", "e"}, 0, ""},
    {"ARRDEFAULT", 2, {"#1", ""}, 0, "0"},
    {"ARRGET", 2, {"#1", "absent"}, 0, ""},
    {"ARRDEFAULT", 1, {"#1"}, 22, NULL},
    {"ARRSET", 3, {"#1", "long", LONG_ARG}, 0, "0"},
    {"ARRGET", 2, {"#1", "long"}, 0, LONG_ARG},
    {"ARRSET", 3, {"#1", "kovane_dft", "mine"}, 0, "0"},
    {"ARRGET", 2, {"#1", "absent"}, 0, ""},
    {"ARRDROP", 3, {"#1", "e", "not there"}, 0, "0"},
    {"ARRIN", 2, {"#1", "e"}, 0, "0"},
    {"ARRDROP", 0, {NULL}, 22, NULL},
    {"ARRNEW", 1, {"dflt"}, 0, "#2"},
    {"ARRGET", 2, {"#2", "nothing"}, 0, "dflt"},
    {"ARRSET", 3, {"#2", "a", "1"}, 0, "0"},
    {"ARRSET", 3, {"#2", "b", "2"}, 0, "0"},
    {"ARRDOOVER", 1, {"#2"}, 0, "a"},
    {"ARRDOOVER", 1, {"#2"}, 0, "b"},
    {"ARRDOOVER", 1, {"#2"}, 0, ""},
    {"ARRDOOVER", 1, {"#2"}, 0, "a"},
    {"ARRDOOVER", 2, {"#2", "x"}, 0, "a"},
    {"ARRDOOVER", 2, {"#2", ""}, 0, "a"},
    {"ARRDOOVER", 3, {"#2", "1", "2"}, 22, NULL},
    {"ARRCOPY", 2, {"#2", "x"}, 22, NULL},
    {"ARRCOPY", 1, {"#2"}, 0, "#3"},
    {"ARRDROP", 1, {"#2"}, 0, "0"},
    {"ARRGET", 2, {"#2", "a"}, 22, NULL},
    {"ARRDROP", 1, {"#2"}, 22, NULL},
    {"ARRGET", 2, {"#3", "b"}, 0, "2"},
    {"ARRGET", 2, {"#3", "nothing"}, 0, "dflt"},
    {SET_VAR, 2, {"S.OLD", "gone"}, 0, NULL},
    {"ARRSET", 3, {"#3", "a b", "blank"}, 0, "0"},
    {"ARRTOSTEM", 1, {"#3"}, 22, NULL},
    {"ARRTOSTEM", 2, {"#3", "s"}, 0, NULL},
    {CHECK_VAR, 1, {"S.a"}, 0, "1"},
    {CHECK_VAR, 1, {"S.b"}, 0, "2"},
    {CHECK_VAR, 1, {"S.a b"}, 0, "blank"},
    {CHECK_VAR, 1, {"S."}, 0, "dflt"},
    {CHECK_VAR, 1, {"S.OLD"}, 0, UNSET},
    {CHECK_VAR, 1, {"KOVANE_TAIL"}, 0, UNSET},
    {"ARRCOUNT", 1, {"#3"}, 0, "3"},
    {"ARRCOUNT", 0, {NULL}, 22, NULL},
    {"ARRERROR", 0, {NULL}, 0, "arrcount: 1 argument expected, 0 given"},
    {"ARRKEYS", 3, {"#3", "k", "x"}, 22, NULL},
    {"ARRERROR", 0, {NULL}, 0, "arrkeys: argument 3 is not W, A or D"},
    {SET_VAR, 2, {"K.4", "gone"}, 0, NULL},
    {"ARRKEYS", 3, {"#3", "k", "D"}, 0, "3"},
    {CHECK_VAR, 1, {"K.0"}, 0, "3"},
    {CHECK_VAR, 1, {"K.1"}, 0, "b"},
    {CHECK_VAR, 1, {"K.2"}, 0, "a b"},
    {CHECK_VAR, 1, {"K.3"}, 0, "a"},
    {CHECK_VAR, 1, {"K.4"}, 0, UNSET},
    // The ARRKEYS that worked left no refusal behind.
    {"ARRERROR", 0, {NULL}, 0, ""},
    {SET_VAR, 2, {"X.1", "one"}, 0, NULL},
    {SET_VAR, 2, {"X.ABC", "abc"}, 0, NULL},
    {SET_VAR, 2, {"X.1.2", "multi"}, 0, NULL},
    {SET_VAR, 2, {"X.", "stem"}, 0, NULL},
    {SET_VAR, 2, {"XY.1", "other"}, 0, NULL},
    {"ARRFROMSTEM", 2, {"x", "y"}, 22, NULL},
    {"ARRFROMSTEM", 1, {"x"}, 0, "#2"},
    {"ARRGET", 2, {"#2", "1"}, 0, "one"},
    {"ARRGET", 2, {"#2", "ABC"}, 0, "abc"},
    {"ARRGET", 2, {"#2", "1.2"}, 0, "multi"},
    {"ARRGET", 2, {"#2", "nothing"}, 0, "stem"},
    {"ARRIN", 2, {"#2", "Y.1"}, 0, "0"},
    {"ARRDROP", 1, {"#1"}, 0, "0"},
    {"ARRDROP", 1, {"#2"}, 0, "0"},
    {"ARRDROP", 1, {"#3"}, 0, "0"},
    {"ARRDROPFUNCS", 1, {"x"}, 22, NULL},
    {"ARRDROPFUNCS", 0, {NULL}, 0, "0"},
    {GONE, 1, {"ARRGET"}, 0, NULL},
    {GONE, 1, {"ARRLOADFUNCS"}, 0, NULL},
    {GONE, 1, {"ARRKEYS"}, 0, NULL},
};

char long_bytes[300];
char handles[4][sizeof(void *)];

/* A token or byte string as an argument descriptor. */
RXSTRING arg_of(const char *a)
{
    RXSTRING r;
    r.strptr = (char *)a;
    r.strlength = a ? (ULONG)strlen(a) : 0;
    if (a && strcmp(a, LEFT_OUT) == 0) {
        r.strptr = NULL;
        r.strlength = 0;
    } else if (a && strcmp(a, LONG_ARG) == 0) {
        r.strptr = long_bytes;
        r.strlength = sizeof long_bytes;
    } else if (a && a[0] == '#' && a[1] >= '1' && a[1] <= '3' && !a[2]) {
        r.strptr = handles[a[1] - '0'];
        r.strlength = sizeof handles[0];
    }
    return r;
}

void check_result(const rexx_step &s, const RXSTRING &ret, const char *what)
{
    const char *want = s.result;
    if (want[0] == '#' && want[1] >= '1' && want[1] <= '3' && !want[2]) {
        CASE_EQ(ret.strlength, (ULONG)sizeof handles[0], what);
        if (ret.strlength == sizeof handles[0])
            memcpy(handles[want[1] - '0'], ret.strptr, sizeof handles[0]);
        return;
    }
    CASE_TRUE(same_string(ret, arg_of(want)), what);
}

void call_step(const case_host *host, const rexx_step &s)
{
    RexxFunctionHandler *f = host->function(s.fn);
    if (!f && strcmp(s.fn, "ARRLOADFUNCS") == 0)
        f = host->load; // registered by its exported name, as at the start
    CASE_TRUE(f != NULL, s.fn);
    if (!f)
        return;
    RXSTRING argv[4];
    for (int i = 0; i < s.argc; ++i)
        argv[i] = arg_of(s.args[i]);
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret;
    ret.strptr = buffer;
    ret.strlength = sizeof buffer;
    ULONG rc = f((rexx_name_arg) "CALLED", (ULONG)s.argc, s.argc ? argv : NULL,
                 (rexx_queue_arg) "SESSION", &ret);
    CASE_EQ(rc, s.rc, s.fn);
    if (rc == 0 && s.result)
        check_result(s, ret, s.fn);
    if (ret.strptr && ret.strptr != buffer)
        host->free_result(ret.strptr);
}

void run_step(const case_host *host, const rexx_step &s)
{
    if (strcmp(s.fn, SET_VAR) == 0) {
        host->set_variable(s.args[0], s.args[1], (unsigned long)strlen(s.args[1]));
    } else if (strcmp(s.fn, CHECK_VAR) == 0) {
        RXSTRING value;
        int set = host->get_variable(s.args[0], &value);
        bool want_set = strcmp(s.result, UNSET) != 0;
        CASE_EQ(set != 0, want_set, s.args[0]);
        if (set && want_set)
            CASE_TRUE(same_string(value, arg_of(s.result)), s.args[0]);
    } else if (strcmp(s.fn, GONE) == 0) {
        CASE_TRUE(host->function(s.args[0]) == NULL, s.args[0]);
    } else {
        call_step(host, s);
    }
}

} // namespace

void run_rexx_cases(const case_host *host)
{
    memset(long_bytes, 'x', sizeof long_bytes);
    host->clear_variables();
    for (size_t i = 0; i < KOVANE_COUNT_OF(STEPS); ++i)
        run_step(host, STEPS[i]);
    host->clear_variables();
}
