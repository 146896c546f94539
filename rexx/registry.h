/*
 * registry.h - the process-wide set of live arrays. A handle from REXX code
 * is trusted only when its address is in this set, so a dropped, zeroed or
 * made-up handle is refused without anything being read through it.
 * Safe to call from any thread; each call is constant time on average.
 */
#ifndef KOVANE_REGISTRY_H
#define KOVANE_REGISTRY_H

#include "table.h"

/* The smallest slot array, which is kept while no array lives. */
enum { REGISTRY_MIN_SLOTS = 16 };

/* Adds a new array; 0 when memory runs out (the array is then not live). */
int registry_add(hash_table *table);
/* Removes a live array, so that it can be ended: false when the address
   was not live (a second drop of it, say), and then the caller must not
   touch it. */
bool registry_remove(hash_table *table);
/* Whether the address names a live array. */
bool registry_has(const void *address);

#ifdef KOVANE_TEST_HOOKS
/* Frees the slot array while no array lives: tests call it to find the
   heap as it was before any array was made. */
void registry_flush(void);
#endif

#endif /* KOVANE_REGISTRY_H */
