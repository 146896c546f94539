/*
 * os2_timer_standin.cpp - the OS/2 clocks for the store's fallback secret:
 * DosTmrQueryTime gives a monotonic count of nanoseconds, DosQuerySysInfo
 * the milliseconds since start (QSV_MS_COUNT; any other item is refused).
 * Each counts its calls, so a test can tell the clocks were read.
 */
#include "os2.h"

#include "os2_timer_standin.h"

#include <time.h>

namespace {
unsigned long timer_reads = 0;

unsigned long long now_ns()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (unsigned long long)ts.tv_sec * 1000000000ull + ts.tv_nsec;
}
} // namespace

unsigned long os2_timer_reads() { return timer_reads; }

APIRET APIENTRY DosTmrQueryTime(PQWORD time)
{
    ++timer_reads;
    unsigned long long t = now_ns();
    time->ulLo = (ULONG)(t & 0xFFFFFFFFu);
    time->ulHi = (ULONG)(t >> 32);
    return 0;
}

APIRET APIENTRY DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer,
                                ULONG length)
{
    if (first != QSV_MS_COUNT || last != QSV_MS_COUNT || length < sizeof(ULONG))
        return 87; // ERROR_INVALID_PARAMETER
    ++timer_reads;
    *(ULONG *)buffer = (ULONG)(now_ns() / 1000000u);
    return 0;
}
