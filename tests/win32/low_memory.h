/*
 * low_memory.h - the low 4 GiB of a process's address space, for the
 * 64-bit test programs that keep every heap block above them
 * (low_reserved.cpp, high_heap.cpp). reserve_low takes every free region
 * below 4 GiB, without access; a region Wine refuses to reserve whole (a
 * range it keeps for itself may lie across it) is taken in halves, down to
 * the 64 KiB allocation unit. free_low lists what is still free.
 */
#ifndef KOVANE_WIN32_LOW_MEMORY_H
#define KOVANE_WIN32_LOW_MEMORY_H

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

const uintptr_t FOUR_GIB = (uintptr_t)1 << 32;
const uintptr_t ALLOCATION_UNIT = 0x10000;

/* Calls each(base, end) for every free run of whole allocation units
   below 4 GiB in process. */
template <typename Each> void each_free_low(HANDLE process, Each each)
{
    MEMORY_BASIC_INFORMATION m;
    for (uintptr_t at = ALLOCATION_UNIT; at < FOUR_GIB;) {
        if (!VirtualQueryEx(process, (void *)at, &m, sizeof m))
            break;
        uintptr_t end = (uintptr_t)m.BaseAddress + m.RegionSize;
        if (end > FOUR_GIB)
            end = FOUR_GIB;
        uintptr_t base = (at + ALLOCATION_UNIT - 1) & ~(ALLOCATION_UNIT - 1);
        end &= ~(ALLOCATION_UNIT - 1);
        if (m.State == MEM_FREE && base < end)
            each(base, end);
        at = (uintptr_t)m.BaseAddress + m.RegionSize > at
                 ? (uintptr_t)m.BaseAddress + m.RegionSize
                 : at + ALLOCATION_UNIT;
    }
}

inline unsigned long long reserve_range(HANDLE process, uintptr_t base,
                                        uintptr_t end)
{
    if (VirtualAllocEx(process, (void *)base, end - base, MEM_RESERVE,
                       PAGE_NOACCESS))
        return end - base;
    if (end - base <= ALLOCATION_UNIT)
        return 0;
    uintptr_t half = base + ((end - base) / 2 & ~(ALLOCATION_UNIT - 1));
    if (half == base)
        half += ALLOCATION_UNIT;
    return reserve_range(process, base, half) + reserve_range(process, half, end);
}

/* Returns the bytes reserved. */
inline unsigned long long reserve_low(HANDLE process)
{
    unsigned long long reserved = 0;
    each_free_low(process, [&](uintptr_t base, uintptr_t end) {
        reserved += reserve_range(process, base, end);
    });
    return reserved;
}

/* Prints each free run left below 4 GiB; returns how many there are. */
inline int free_low(HANDLE process, const char *who)
{
    int runs = 0;
    each_free_low(process, [&](uintptr_t base, uintptr_t end) {
        printf("%s: %p, %llu KiB below 4 GiB, is free\n", who, (void *)base,
               (unsigned long long)(end - base) >> 10);
        ++runs;
    });
    return runs;
}

#endif
