/*
 * oom_sweep.h - drives one operation through every allocation failure it
 * can meet. For n = 1, 2, ... the nth allocation after arming fails, first
 * alone and then together with every later one, until the operation runs
 * with no failure left to inject. The caller's trial does its setup, arms
 * the seam with mem_fail_at(n, sticky), runs the operation, disarms, checks
 * the documented outcome and frees what it made; the sweep checks that each
 * trial leaves the heap exactly as it found it.
 */
#ifndef KOVANE_TEST_OOM_SWEEP_H
#define KOVANE_TEST_OOM_SWEEP_H

#include "alloc.h"

#include <gtest/gtest.h>

/* A trial returns true when the operation succeeded. */
template <class Trial> long sweep_allocations(Trial trial)
{
    long tried = 0;
    for (bool sticky : {false, true}) {
        for (long n = 1;; ++n) {
            long blocks = mem_live_blocks();
            long long bytes = mem_live_bytes();
            bool ok = trial(n, sticky);
            mem_fail_off();
            ++tried;
            EXPECT_EQ(mem_live_blocks(), blocks)
                << "blocks leaked at n=" << n << (sticky ? " sticky" : "");
            EXPECT_EQ(mem_live_bytes(), bytes)
                << "bytes leaked at n=" << n << (sticky ? " sticky" : "");
            if (ok)
                break;
            if (n > 100000) {
                ADD_FAILURE() << "the operation never succeeded";
                break;
            }
        }
    }
    return tried;
}

#endif
