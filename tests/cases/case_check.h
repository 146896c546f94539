/*
 * case_check.h - the thin layer under the case tables (store_cases.cpp,
 * rexx_cases.cpp), which run in two harnesses: the GoogleTest suites,
 * where each check is an EXPECT, and the OS/2 programs
 * (KOVANE_CASES_ALONE), built with Open Watcom, which has no GoogleTest,
 * where a failed check is reported by case_failed and counted. The tables and their runners
 * are plain C++ that both compilers take; there is one copy of each case.
 */
#ifndef KOVANE_CASE_CHECK_H
#define KOVANE_CASE_CHECK_H

#include "compat.h"

#include "kovane.h"

#include <string.h>

#ifndef KOVANE_CASES_ALONE
#include <gtest/gtest.h>
#define CASE_EQ(a, b, what) EXPECT_EQ(a, b) << (what)
#define CASE_TRUE(c, what) EXPECT_TRUE(c) << (what)
#else
/* Reports a failed check; the program's exit code counts them. */
void case_failed(const char *file, int line, const char *check, const char *what);
extern unsigned long case_failures;
#define CASE_EQ(a, b, what)                                                  \
    ((a) == (b) ? (void)0 : case_failed(__FILE__, __LINE__, #a " == " #b, what))
#define CASE_TRUE(c, what)                                                   \
    ((c) ? (void)0 : case_failed(__FILE__, __LINE__, #c, what))
#endif

/* Equal lengths and bytes; no byte is read for length 0. */
inline bool same_string(const RXSTRING &a, const RXSTRING &b)
{
    return a.strlength == b.strlength &&
           (a.strlength == 0 || memcmp(a.strptr, b.strptr, a.strlength) == 0);
}

#endif /* KOVANE_CASE_CHECK_H */
