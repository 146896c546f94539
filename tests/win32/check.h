/*
 * check.h - how the Windows test programs that run without a test
 * framework report: each check that fails prints one "FAILED:" line and
 * is counted in failures, and the program exits non-zero when any did.
 */
#ifndef KOVANE_WIN32_CHECK_H
#define KOVANE_WIN32_CHECK_H

#include <stdio.h>

#include <string>

inline int failures = 0;

inline void check(bool ok, const std::string &what)
{
    if (!ok) {
        printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

#endif
