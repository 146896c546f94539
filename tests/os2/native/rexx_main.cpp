/*
 * rexx_main.cpp - the OS/2 REXX program: loads kovane.dll and the stand-in
 * REXX.DLL and REXXAPI.DLL (all three through their import libraries, as
 * an OS/2 program links them), then runs the REXX functions' case table as
 * the interpreter would call them, the store's case table through the
 * DLL's exported C interface (the system linkage), and a threads run:
 * several threads at once make, fill, read and drop arrays of their own
 * through the registered functions, so that the handle registry is
 * shared between them; they call nothing of the program's own runtime,
 * which is the single-threaded one. Long results are given back with DosFreeMem, as
 * the OS/2 interpreter does.
 */
#define INCL_DOSMEMMGR
#define INCL_DOSPROCESS
#include "os2_call.h"

#include "atomic.h"
#include "case_check.h"
#include "functions.h"
#include "rexx_cases.h"
#include "store_cases.h"

#include <stdio.h>
#include <string.h>

namespace {

RexxFunctionHandler *registered(const char *name)
{
    return (RexxFunctionHandler *)standin_function(name);
}

void free_result(char *buffer)
{
    DosFreeMem(buffer);
}

void set_variable(const char *name, const char *value, unsigned long n)
{
    standin_set(name, value, n);
}

int get_variable(const char *name, RXSTRING *value)
{
    return (int)standin_get(name, value);
}

void clear_variables(void)
{
    standin_clear();
}

enum { THREADS = 8, ROUNDS = 300, KEYS = 20 };
volatile uintptr_t thread_failures = 0;
volatile uintptr_t threads_done = 0;

/* n in decimal after prefix, NUL-terminated: the threads call no runtime
   function, the program's runtime being the single-threaded one. */
void decimal(char *out, const char *prefix, unsigned long n)
{
    while (*prefix)
        *out++ = *prefix++;
    char digits[12];
    int d = 0;
    do
        digits[d++] = (char)('0' + n % 10);
    while (n /= 10);
    while (d)
        *out++ = digits[--d];
    *out = '\0';
}

ULONG length(const char *s)
{
    ULONG n = 0;
    while (s[n])
        ++n;
    return n;
}

bool same_bytes(const char *a, const char *b, ULONG n)
{
    for (ULONG i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool one_round(unsigned long seed)
{
    char handle[16], got[256], key[16], value[32];
    ULONG hlen = 0, glen = 0;
    if (call_registered("ARRNEW", 0, NULL, handle, &hlen) || hlen != sizeof(void *))
        return false;
    RXSTRING argv[3];
    argv[0].strptr = handle;
    argv[0].strlength = hlen;
    bool ok = true;
    for (int k = 0; k < KEYS; ++k) {
        decimal(key, "k", (unsigned long)k);
        decimal(value, "v", seed * KEYS + (unsigned long)k);
        argv[1].strptr = key;
        argv[1].strlength = length(key);
        argv[2].strptr = value;
        argv[2].strlength = length(value);
        ok = ok && call_registered("ARRSET", 3, argv, got, &glen) == 0;
    }
    for (int k = 0; k < KEYS && ok; ++k) {
        decimal(key, "k", (unsigned long)k);
        decimal(value, "v", seed * KEYS + (unsigned long)k);
        argv[1].strptr = key;
        argv[1].strlength = length(key);
        ok = call_registered("ARRGET", 2, argv, got, &glen) == 0 &&
             glen == length(value) && same_bytes(got, value, glen);
    }
    ok = call_registered("ARRDROP", 1, argv, got, &glen) == 0 && ok;
    // The dropped handle names no array any more.
    return call_registered("ARRGET", 2, argv, got, &glen) == 22 && ok;
}

void APIENTRY worker(ULONG n)
{
    for (unsigned long r = 0; r < ROUNDS; ++r)
        if (!one_round(n * 100000 + r))
            word_add(&thread_failures, 1);
    word_add(&threads_done, 1);
}

void threads_run(void)
{
    char flag[RXAUTOBUFLEN];
    RXSTRING ret = {sizeof flag, flag};
    CASE_EQ(arrloadfuncs((PUCHAR) "ARRLOADFUNCS", 0, NULL, (PSZ) "SESSION", &ret),
            0ul, "threads: arrloadfuncs");
    TID tids[THREADS];
    for (ULONG t = 0; t < THREADS; ++t)
        CASE_EQ(DosCreateThread(&tids[t], (PFNTHREAD)worker, t, 0, 256 * 1024),
                0ul, "threads: DosCreateThread");
    for (int waited = 0; word_load(&threads_done, ORDER_ACQUIRE) < THREADS &&
                         waited < 120000;
         waited += 10)
        DosSleep(10);
    CASE_EQ(word_load(&threads_done, ORDER_ACQUIRE), (uintptr_t)THREADS,
            "threads: all finished");
    CASE_EQ(word_load(&thread_failures, ORDER_ACQUIRE), (uintptr_t)0,
            "threads: every round right");
    ret.strptr = flag;
    ret.strlength = sizeof flag;
    arrdropfuncs((PUCHAR) "ARRDROPFUNCS", 0, NULL, (PSZ) "SESSION", &ret);
}

} // namespace

int main(void)
{
    const case_host host = {arrloadfuncs, registered, free_result,
                            set_variable, get_variable, clear_variables};
    run_rexx_cases(&host);
    printf("os2 rexx: cases done, %lu failed\n", case_failures);
    run_store_cases();
    printf("os2 rexx: C interface done, %lu failed\n", case_failures);
    threads_run();
    printf("os2 rexx: threads done, %lu failed\n", case_failures);
    return case_failures ? 1 : 0;
}
