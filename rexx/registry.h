/*
 * registry.h - the process-wide set of live arrays. A handle from REXX code
 * is trusted only when its address is in this set, so a dropped, zeroed or
 * made-up handle is refused without anything being read through it.
 * Safe to call from any thread; each call is constant time on average.
 */
#ifndef KOVANE_REGISTRY_H
#define KOVANE_REGISTRY_H

#include "table.h"

/* Adds a new array; 0 when memory runs out (the array is then not live). */
int registry_add(hash_table *table);
/* Removes an array before it is deleted. */
void registry_remove(hash_table *table);
/* Whether the address names a live array. */
bool registry_has(const void *address);

#endif /* KOVANE_REGISTRY_H */
