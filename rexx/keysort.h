/*
 * keysort.h - sorting an array's keys, held as pointers to their
 * descriptors, into ascending byte order: bytes compared as unsigned
 * values, and a key that is a prefix of another before it.
 */
#ifndef KOVANE_KEYSORT_H
#define KOVANE_KEYSORT_H

#include "binding.h"

#include <stddef.h>

/* Sorts keys[0..n) in place, in O(n log n) whatever the keys, with no
   allocation and a stack depth of O(log n). The keys must differ. */
void sort_keys(const RXSTRING **keys, size_t n);

#endif /* KOVANE_KEYSORT_H */
