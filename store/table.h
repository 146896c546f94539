/*
 * table.h - the layout of a table, the chain search, and where a table
 * keeps its lookup index with the search that every operation uses;
 * shared by the store's own files and the REXX layer (never installed).
 * The top of the store's headers: entries and their key bytes (entry.h),
 * the keyed hash (hash.h) and the index (index.h) lie below it and know
 * nothing of a table. The REXX functions call these and the store's
 * internal entry points directly rather than the exported C interface.
 *
 * A table is one zero-filled block of TABLE_BUCKETS + 3 pointer slots: the
 * bucket heads, the side table that holds per-array settings under the
 * reserved keys, the number of entries in the chains and the address of
 * the index header that the side table holds. Invariants: no two entries
 * of a table have equal keys (equal length, equal bytes); count is the
 * number of entries linked in the chains; a chain holds newest entries
 * first; index is NULL exactly when the side table holds no index header,
 * and otherwise that header's address (a header never moves).
 */
#ifndef KOVANE_TABLE_H
#define KOVANE_TABLE_H

#include "compat.h"

#include "entry.h"
#include "export.h"
#include "hash.h"
#include "index.h"
#include "kovane.h"

#include <string.h>

/* Where a table block may start. A pointer-size handle keeps a check in
   the address bits that this leaves zero: on 32-bit systems there are no
   others, and a 4064-byte block aligned to 4096 leaves twelve. 64-bit
   systems have the high bits as well, and an alignment of 256 gives the
   handle's lowest byte wholly to the check. */
enum { TABLE_ALIGN = sizeof(void *) == 4 ? 4096 : 256 };

struct hash_table {
    hash_entry *head[TABLE_BUCKETS];
    hash_table *side;   /* settings table, NULL until first needed */
    size_t count;       /* entries in the chains; read in constant time */
    key_index *index;   /* the index header the side table holds, or NULL */
};

KOVANE_STATIC_ASSERT(sizeof(hash_table) == (TABLE_BUCKETS + 3) * sizeof(void *),
                     "a table is 1016 pointer-size slots");

/* Reserved keys of the side table: the default value and the walk position. */
extern const RXSTRING KEY_DEFAULT; /* "kovane_dft" */
extern const RXSTRING KEY_POSITION; /* "kovane_pk" */

/* h = (2h + b) mod 1013 over the key's bytes, each taken as 0..255. */
uint32_t bucket_of(const RXSTRING *key);

/* The entry of chain `bucket` that holds key, or NULL. Most steps of a
   search compare an entry's key with the searched one: all keys of a chain
   share a bucket and often a length (numeric keys especially). So the
   searched key's bytes are read once, before the walk, into words that
   each step compares with the same words of the entry's key (two
   overlapping words cover 4 to 16 bytes); only bytes of the two keys are
   read, and no step calls memcmp for a short key. */
inline hash_entry *find_entry(const hash_table *table, const RXSTRING *key,
                              uint32_t bucket)
{
    hash_entry *e = table->head[bucket];
    size_t n = key->strlength;
    const unsigned char *k = (const unsigned char *)key->strptr;
    if (n == 0) {
        for (; e; e = e->next)
            if (e->key.strlength == 0)
                return e;
    } else if (n < 4) {
        // Short keys of one chain differ mostly in their first byte.
        uint32_t want = pack_short(k, n);
        for (; e; e = e->next)
            if (e->key.strlength == n && key_bytes(e)[0] == k[0] &&
                pack_short(key_bytes(e), n) == want)
                return e;
    } else if (n < 8) {
        uint32_t head = load32(k), tail = load32(k + n - 4);
        for (; e; e = e->next)
            if (e->key.strlength == n && load32(key_bytes(e)) == head &&
                load32(key_bytes(e) + n - 4) == tail)
                return e;
    } else if (n <= 16) {
        uint64_t head = load64(k), tail = load64(k + n - 8);
        for (; e; e = e->next)
            if (e->key.strlength == n && load64(key_bytes(e)) == head &&
                load64(key_bytes(e) + n - 8) == tail)
                return e;
    } else {
        for (; e; e = e->next)
            if (e->key.strlength == n && memcmp(key_bytes(e), k, n) == 0)
                return e;
    }
    return NULL;
}

/* kovane_set and kovane_iterate, called directly by the library's own
   code (table_get and table_find, the searches, are at the end). */
int table_set(hash_table *table, const RXSTRING *key, const RXSTRING *value);
/* table_set; with may_index false no index is ever built (side tables). */
int store_value(hash_table *table, const RXSTRING *key, const RXSTRING *value,
                bool may_index);
int table_step(hash_table *table, RXSTRING *cursor, RXSTRING **key_out,
               RXSTRING **value_out);

/* kovane_get in the table's side table; NULL while it has none. */
RXSTRING *side_get(hash_table *table, const RXSTRING *key);
/* kovane_set in the side table, creating it first; 0 when memory runs out
   (side then stays NULL if it was). */
int side_set(hash_table *table, const RXSTRING *key, const RXSTRING *value);
/* kovane_drop in the side table, when there is one. */
void side_drop(hash_table *table, const RXSTRING *key);

/* kovane_drop, for the library's own callers: one search, then an unlink
   that walks no chain when the table has a working index. */
void table_drop(hash_table *table, const RXSTRING *key);

/* Removes entry e, which must be in the table, and frees it and its value.
   When before is not NULL it first receives the cursor of the entry just
   before e in walk order, or NULL when e came first: a caller that keeps a
   walk position on e moves it there, so the next step yields what came
   after e. */
void table_remove(hash_table *table, hash_entry *e, RXSTRING **before);

/* The walk cursor of the entry just before e in walk order, found along
   the chains (tables without a working index). */
RXSTRING *chain_walk_before(const hash_table *table, const hash_entry *e);

/* kovane_delete but for the table's own block: frees every entry and
   value, the index's arrays and the side table, and leaves the block all
   zero, an empty table as kovane_new made it. Lets the REXX layer hold a
   dropped array's block back from the heap while its contents go. */
void table_clear_contents(hash_table *table);

/* The cursor that names key's entry, NULL when the key is absent. */
RXSTRING *walk_cursor_of(hash_table *table, const RXSTRING *key);

/* The cursor of the entry that comes just before `key`'s entry in walk
   order, or NULL when it is the first or the key is absent: the inverse
   of a step, asked by the tests and fuzz models. A caller that drops the
   entry a stored walk position names uses table_remove, which gives the
   same cursor with no second search. */
RXSTRING *walk_before(hash_table *table, const RXSTRING *key);

/* Where a table keeps its index, and the searches through it. */

/* The reserved side-table key whose value is the index header, and its
   bucket, bucket_of of those bytes (the tests check it), a constant so
   that the side table finds it without hashing; KEY_INDEX is the same
   key. */
static const char INDEX_KEY[] = "kovane_ix";
enum { INDEX_KEY_LENGTH = sizeof INDEX_KEY - 1, INDEX_BUCKET = 832 };
extern const RXSTRING KEY_INDEX;

/* True when the table has no index: most tables. The branch hint lays
   out their search as the straight path; without it a small table's
   lookup was measured 20% slower than before the index. */
inline bool likely_small(const hash_table *table)
{
    return KOVANE_LIKELY(table->index == NULL);
}

/* The table's index header, or NULL when it has none. The header is the
   value of the reserved key in the side table; the table keeps its
   address too, so that a search reaches it with one load rather than a
   search of the side table. */
inline key_index *index_of(const hash_table *table)
{
    return table->index;
}

/* Makes the table's all-zero index header, as the value of the reserved
   side-table key; NULL when memory runs out, and then a side table made
   for it alone is gone again. */
key_index *index_header_new(hash_table *table);

/* The entry that holds key, or NULL: through the index when the table has
   a working one, else along the key's chain. The index's search of a key
   of up to 16 bytes is inline too: a lookup that calls nothing leaves
   more of the next ones in flight while its memory arrives (measured 1
   to 8% faster, small tables included); a longer key's hash is a call. */
inline hash_entry *table_find(const hash_table *table, const RXSTRING *key)
{
    if (likely_small(table)) // measured: the hint keeps the chain path first
        return find_entry(table, key, bucket_of(key));
    const key_index *ix = index_of(table);
    if (ix && ix->groups) {
        if (key->strlength > 16)
            return index_find(ix, key);
        uint32_t slot;
        return index_search(ix, key, index_hash(ix, key), &slot);
    }
    return find_entry(table, key, bucket_of(key));
}

/* kovane_get, for the library's own callers: an exported function is
   reached through the dynamic linker's table, and could not be inlined. */
inline RXSTRING *table_get(hash_table *table, const RXSTRING *key)
{
    hash_entry *e = table_find(table, key);
    return e ? &e->value : NULL;
}

#endif /* KOVANE_TABLE_H */
