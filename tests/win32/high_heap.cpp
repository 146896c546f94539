/*
 * high_heap.cpp - the main of rexx_tests_high_heap and
 * store_tests_high_heap, the 64-bit REXX-layer and store suites that
 * low_reserved runs with the low 4 GiB of address space taken before the
 * program starts. Wine gives back, as the program starts, the
 * low ranges it held for its own start-up, so main reserves those too
 * before anything else (what it still lists as free, Wine refuses to
 * reserve and so to hand out). Then blocks of the sizes the library and the
 * stand-in ask for, from malloc and from the process heap, must all lie
 * above 4 GiB; after the tests, that must still hold, and nothing below
 * 4 GiB may have come free to be reserved. Either failing fails the run, so
 * the suite cannot pass while pointers that fit in 32 bits hide a cut one.
 */
#include "low_memory.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

bool high(const void *p) { return (uintptr_t)p >= FOUR_GIB; }

bool all_high(const char *when)
{
    bool ok = true;
    for (size_t size : {1, 16, 24, 40, 100, 257, 1000, 8112, 70000, 1 << 20}) {
        void *p = malloc(size);
        void *h = HeapAlloc(GetProcessHeap(), 0, size);
        if (!high(p) || !high(h)) {
            printf("high_heap: %s, malloc(%zu) at %p, HeapAlloc at %p\n", when,
                   size, p, h);
            ok = false;
        }
        free(p);
        HeapFree(GetProcessHeap(), 0, h);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    HANDLE self = GetCurrentProcess();
    unsigned long long reserved = reserve_low(self);
    printf("high_heap: %llu MiB more below 4 GiB reserved\n", reserved >> 20);
    // What is still free now, Wine refuses to reserve: it is not to be had.
    free_low(self, "high_heap");
    if (!all_high("before the tests")) {
        printf("FAILED: the low 4 GiB are not taken (run this through "
               "low_reserved)\n");
        return 1;
    }
    void *probe = malloc(16);
    printf("high_heap: every block above 4 GiB, malloc(16) at %p\n", probe);
    free(probe);
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    unsigned long long freed = reserve_low(self);
    if (freed != 0 || !all_high("after the tests")) {
        printf("FAILED: during the tests %llu KiB below 4 GiB came free, or the "
               "heap handed out blocks there\n", freed >> 10);
        return 1;
    }
    return rc;
}
