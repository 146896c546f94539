/*
 * index_spread.h - how well a working index spreads its keys, read off its
 * groups: the mean number of groups a successful search reads (1 + how
 * many groups of its search come before the one that holds the key) and
 * the most any key's search reads. Shared by the store tests and the
 * benchmarks; the position of a key in its search is found by hashing it
 * again, as the index does.
 */
#ifndef KOVANE_TEST_INDEX_SPREAD_H
#define KOVANE_TEST_INDEX_SPREAD_H

#include "table.h"

struct index_spread {
    double mean_probe = 0;      // groups read, on average, to find a key
    uint32_t longest_probe = 0; // the most groups read to find one
    uint32_t keys = 0;
};

// How many groups the search for a key whose hash is h reads to reach
// group `at` (at least 1).
inline uint32_t groups_read(const key_index *ix, uint32_t h, uint32_t at)
{
    uint32_t g = h & ix->group_mask, reads = 1;
    for (uint32_t step = 1; g != at; ++step, ++reads)
        g = (g + step) & ix->group_mask;
    return reads;
}

inline index_spread spread_of(const key_index *ix)
{
    index_spread s;
    if (!ix || !ix->groups)
        return s;
    double reads = 0;
    for (uint32_t g = 0; g <= ix->group_mask; ++g)
        for (int i = 0; i < GROUP_SLOTS; ++i) {
            const hash_entry *e = word_entry(ix->groups[g].word[i]);
            if (!ix->groups[g].tag[i])
                continue;
            uint32_t r = groups_read(ix, index_hash(ix, &e->key), g);
            ++s.keys;
            reads += r;
            if (r > s.longest_probe)
                s.longest_probe = r;
        }
    s.mean_probe = s.keys ? reads / s.keys : 0;
    return s;
}

#endif
