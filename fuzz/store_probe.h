/*
 * store_probe.h - what both fuzz targets ask the store once at start-up
 * about the way it keeps its contract, so that their allocation models
 * follow the store rather than one version of it.
 */
#ifndef KOVANE_FUZZ_STORE_PROBE_H
#define KOVANE_FUZZ_STORE_PROBE_H

#include "alloc.h"
#include "kovane.h"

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

#endif
