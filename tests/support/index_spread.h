/*
 * index_spread.h - how well a working index spreads its keys, read off its
 * slots: the mean number of slots a successful search reads (1 + how far
 * each key sits past its home slot) and the longest run of taken slots.
 * Shared by the store tests and the benchmarks.
 */
#ifndef KOVANE_TEST_INDEX_SPREAD_H
#define KOVANE_TEST_INDEX_SPREAD_H

#include "table.h"

struct index_spread {
    double mean_probe = 0;
    uint32_t longest_run = 0;
    uint32_t keys = 0;
};

inline index_spread spread_of(const key_index *ix)
{
    index_spread s;
    if (!ix || !ix->slots)
        return s;
    double reads = 0;
    uint32_t run = 0, first_run = 0;
    bool wrapped_run = true; // the run at slot 0 may go on from the end
    for (uint32_t i = 0; i <= ix->mask; ++i) {
        const index_slot &slot = ix->slots[i];
        if (!slot.entry) {
            if (wrapped_run)
                first_run = run;
            wrapped_run = false;
            run = 0;
            continue;
        }
        ++s.keys;
        reads += 1 + ((i - slot.hash) & ix->mask);
        if (++run > s.longest_run)
            s.longest_run = run;
    }
    if (run + first_run > s.longest_run)
        s.longest_run = run + first_run;
    s.mean_probe = s.keys ? reads / s.keys : 0;
    return s;
}

#endif
