/*
 * registry.h - the process-wide set of live arrays, and the queue that
 * holds back the blocks of the arrays dropped last. A handle from REXX
 * code is trusted only when its address is in the set, so a dropped,
 * zeroed or made-up handle is refused without anything being read
 * through it. While a dropped array's block is queued no new array can be
 * made at its address: its old handle is refused for at least the next
 * RETIRED_BLOCKS - 1 drops, rather than taken for a newer array. Safe to
 * call from any thread; each call is constant time on average.
 */
#ifndef KOVANE_REGISTRY_H
#define KOVANE_REGISTRY_H

#include "table.h"

/* The smallest slot array, which is kept while no array lives. */
enum { REGISTRY_MIN_SLOTS = 16 };

/* Blocks of dropped arrays held back: at most RETIRED_BLOCKS table blocks
   of 8112 bytes on 64-bit systems (259,584 bytes in all) or 4056 bytes on
   32-bit ones (129,792). */
enum { RETIRED_BLOCKS = 32 };

/* Adds a new array; 0 when memory runs out (the array is then not live). */
int registry_add(hash_table *table);
/* Removes a live array, so that it can be ended: false when the address
   was not live (a second drop of it, say), and then the caller must not
   touch it. */
bool registry_remove(hash_table *table);
/* Whether the address names a live array. */
bool registry_has(const void *address);
/* Queues the block of a removed array whose contents are already freed.
   Returns the oldest queued block when the queue was full, for the caller
   to free, else NULL. */
hash_table *registry_retire(hash_table *table);

#ifdef KOVANE_TEST_HOOKS
/* Frees the queued blocks and, while no array lives, the slot array:
   tests call it to find the heap as it was before any array was made. */
void registry_flush(void);
#endif

#endif /* KOVANE_REGISTRY_H */
