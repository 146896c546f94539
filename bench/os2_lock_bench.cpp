/*
 * os2_lock_bench.cpp - the OS/2 build's choice of atomic operations,
 * measured: the handle registry's lock as it is built (xchg to take it, a
 * release store to give it back, inline) against an OS/2 mutex semaphore,
 * and the lookups' version check (a load, inline) against the same; each
 * uncontended, as nearly every call finds it, timed by the high-resolution
 * timer over a million rounds. Printed as ns per round and the ratio.
 */
#define INCL_DOSSEMAPHORES
#define INCL_DOSPROFILE
#include <os2.h>

#include "atomic.h"

#include <stdio.h>

namespace {

const unsigned long ROUNDS = 1000000;
volatile uintptr_t busy = 0;
volatile uintptr_t version = 0;

double now_ns(void)
{
    static ULONG freq = 0;
    if (!freq)
        DosTmrQueryFreq(&freq);
    QWORD t;
    DosTmrQueryTime(&t);
    return ((double)t.ulHi * 4294967296.0 + t.ulLo) * 1e9 / freq;
}

} // namespace

int main(void)
{
    HMTX mutex;
    DosCreateMutexSem(NULL, &mutex, 0, FALSE);
    double t0 = now_ns();
    for (unsigned long i = 0; i < ROUNDS; ++i) {
        while (word_exchange(&busy, 1))
            cpu_pause();
        word_store(&busy, 0, ORDER_RELEASE);
    }
    double t1 = now_ns();
    for (unsigned long i = 0; i < ROUNDS; ++i) {
        DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        DosReleaseMutexSem(mutex);
    }
    double t2 = now_ns();
    uintptr_t sum = 0;
    for (unsigned long i = 0; i < ROUNDS; ++i)
        sum += word_load(&version, ORDER_ACQUIRE);
    double t3 = now_ns();
    double lock = (t1 - t0) / ROUNDS, sem = (t2 - t1) / ROUNDS, load = (t3 - t2) / ROUNDS;
    printf("lock taken and given back: %.1f ns inline xchg, %.1f ns mutex semaphore "
           "(%.1f times)\n", lock, sem, sem / lock);
    printf("version check: %.1f ns inline load (%lu)\n", load, (unsigned long)sum);
    DosCloseMutexSem(mutex);
    return 0;
}
