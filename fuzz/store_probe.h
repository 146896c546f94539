/*
 * store_probe.h - what both fuzz targets ask the store once at start-up
 * about the way it keeps its contract, so that their allocation models
 * follow the store rather than one version of it.
 */
#ifndef KOVANE_FUZZ_STORE_PROBE_H
#define KOVANE_FUZZ_STORE_PROBE_H

#include "alloc.h"
#include "kovane.h"
#include "table.h"

#include <string>

/* Whether the store rewrites a value of unchanged length in place, with no
   allocation. Either way keeps the contract. */
inline bool store_updates_in_place()
{
    hash_table *t = kovane_new();
    RXSTRING k = {1, (char *)"k"}, v1 = {2, (char *)"ab"}, v2 = {2, (char *)"cd"};
    kovane_set(t, &k, &v1);
    mem_fail_at(1, true);
    int stored = kovane_set(t, &k, &v2);
    long attempts = mem_attempts();
    mem_fail_off();
    kovane_delete(t);
    return stored && attempts == 0;
}

/* The group count of an index built for the fewest entries one is ever
   built for: INDEX_CHAIN_TRIGGER keys in one chain ("a" behind more and
   more NULs, which keep the bucket); 0 when no index was built. Every
   later build is for at least as many entries, so its groups are these
   doubled as often as needed (store_model.h). */
inline uint32_t store_index_floor()
{
    hash_table *t = kovane_new();
    RXSTRING none = {0, nullptr};
    std::string k = "a";
    for (int i = 0; i < INDEX_CHAIN_TRIGGER; ++i, k.insert(0, 1, '\0')) {
        RXSTRING key = {k.size(), &k[0]};
        kovane_set(t, &key, &none);
    }
    const key_index *ix = index_of(t);
    uint32_t groups = ix && ix->groups ? ix->group_mask + 1 : 0;
    kovane_delete(t);
    return groups;
}

#endif
