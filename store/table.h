/*
 * table.h - the layout of a table and its entries, shared by the store's
 * own files and the REXX layer (never installed).
 *
 * A table is one zero-filled block of TABLE_BUCKETS + 1 pointer slots: the
 * bucket heads, then the side table that holds per-array settings under the
 * reserved keys. An entry is one block: the header below, then the key
 * bytes inline. Invariants: no two entries of a table have equal keys
 * (equal length, equal bytes); an entry's value strptr is NULL exactly when
 * its length is 0; a chain holds newest entries first and an entry never
 * moves once linked; `key` follows `next` directly, so an entry is found
 * from the address of its key descriptor.
 */
#ifndef KOVANE_TABLE_H
#define KOVANE_TABLE_H

#include "export.h"
#include "kovane.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

enum { TABLE_BUCKETS = 1013 };

struct hash_entry {
    hash_entry *next;   /* older entry of the same bucket, or NULL */
    RXSTRING key;       /* strptr points just past this header */
    RXSTRING value;     /* strptr NULL exactly when strlength is 0 */
    int32_t bucket;     /* index of the chain that holds this entry */
};

struct hash_table {
    hash_entry *head[TABLE_BUCKETS];
    hash_table *side;   /* settings table, NULL until first needed */
};

static_assert(sizeof(hash_table) == (TABLE_BUCKETS + 1) * sizeof(void *),
              "a table is 1014 pointer-size slots");
static_assert(offsetof(hash_entry, key) == sizeof(void *),
              "the key descriptor directly follows next");

/* Reserved keys of the side table: the default value and the walk position. */
extern const RXSTRING KEY_DEFAULT; /* "kovane_dft" */
extern const RXSTRING KEY_POSITION; /* "kovane_pk" */

/* h = (2h + b) mod 1013 over the key's bytes, each taken as 0..255. */
uint32_t bucket_of(const RXSTRING *key);

/* Keys are equal when lengths and bytes are; no byte is read for length 0. */
inline bool same_key(const RXSTRING *a, const RXSTRING *b)
{
    return a->strlength == b->strlength &&
           (a->strlength == 0 ||
            memcmp(a->strptr, b->strptr, a->strlength) == 0);
}

/* The entry that owns a key descriptor handed out by the walk. */
inline hash_entry *entry_of_key(RXSTRING *key)
{
    return (hash_entry *)((char *)key - offsetof(hash_entry, key));
}

/* kovane_get in the table's side table; NULL while it has none. */
RXSTRING *side_get(hash_table *table, const RXSTRING *key);
/* kovane_set in the side table, creating it first; 0 when memory runs out
   (side then stays NULL if it was). */
int side_set(hash_table *table, const RXSTRING *key, const RXSTRING *value);
/* kovane_drop in the side table, when there is one. */
void side_drop(hash_table *table, const RXSTRING *key);

/* The cursor that names key's entry, NULL when the key is absent. */
RXSTRING *walk_cursor_of(hash_table *table, const RXSTRING *key);

/* The cursor of the entry that comes just before `key`'s entry in walk
   order, or NULL when it is the first or the key is absent. Lets a caller
   keep a stored walk position valid when it drops the entry it names. */
RXSTRING *walk_before(hash_table *table, const RXSTRING *key);

#endif /* KOVANE_TABLE_H */
