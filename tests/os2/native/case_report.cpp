/*
 * case_report.cpp - how the OS/2 programs report the case tables' checks:
 * each failure on one line, with the file, line, check and case, and the
 * count of failures as the exit code (0: all passed).
 */
#include "case_check.h"

#include <stdio.h>

unsigned long case_failures = 0;

void case_failed(const char *file, int line, const char *check, const char *what)
{
    ++case_failures;
    printf("%s(%d): failed: %s [%s]\n", file, line, check, what);
    fflush(stdout);
}
