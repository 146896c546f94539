/*
 * threads_host.cpp - os2threads.exe, a C host that runs one REXX program
 * in several threads at once through the system REXX module, as an OS/2
 * application that embeds REXX does: each thread calls RexxStart (REXX
 * ordinal 1) with its number as the argument, and the program loads
 * kovane and works on arrays of its own. Regina for OS/2 gives each
 * thread an interpreter of its own, so this is the one way its programs
 * meet kovane from several threads. The exit status is the number of
 * threads whose program did not return 0. The threads call no runtime
 * function, the program's runtime being the single-threaded one.
 *   os2threads.exe PROGRAM
 */
#define INCL_DOSPROCESS
#define INCL_REXXSAA
#include <os2.h>
#include <rexxsaa.h>

#include <stdio.h>
#include <string.h>

#include "atomic.h"

namespace {

enum { THREADS = 4 };

const char *program = NULL;
LONG started[THREADS];
SHORT results[THREADS];
volatile uintptr_t done = 0;

void APIENTRY worker(ULONG n)
{
    char number[2] = {(char)('0' + n), '\0'};
    RXSTRING arg;
    MAKERXSTRING(arg, number, 1);
    char buffer[RXAUTOBUFLEN];
    RXSTRING result;
    MAKERXSTRING(result, buffer, sizeof buffer);
    SHORT rc = -1;
    started[n] = RexxStart(1, &arg, (PSZ)program, NULL, (PSZ) "CMD", RXSUBROUTINE,
                           NULL, &rc, &result);
    results[n] = rc;
    word_add(&done, 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        printf("usage: os2threads.exe PROGRAM\n");
        return 99;
    }
    program = argv[1];
    TID tids[THREADS];
    for (ULONG t = 0; t < THREADS; ++t)
        if (DosCreateThread(&tids[t], (PFNTHREAD)worker, t, 0, 512 * 1024) != 0) {
            printf("os2threads: DosCreateThread failed\n");
            return 99;
        }
    for (int waited = 0; word_load(&done, ORDER_ACQUIRE) < THREADS && waited < 300000;
         waited += 10)
        DosSleep(10);
    int failed = 0;
    for (int t = 0; t < THREADS; ++t) {
        bool ok = word_load(&done, ORDER_ACQUIRE) == THREADS && started[t] == 0 &&
                  results[t] == 0;
        printf("thread %d: RexxStart %ld, program returned %d%s\n", t,
               (long)started[t], (int)results[t], ok ? "" : " FAILED");
        failed += !ok;
    }
    return failed;
}
