/*
 * table.h - the layout of a table and its entries, the chain search and
 * short copies, shared by the store's own files and the REXX layer (never
 * installed); it ends with the lookup index (index.h), where a table keeps
 * it, and the search that every operation uses. The REXX functions call
 * these and the store's internal entry points directly rather than the
 * exported C interface.
 *
 * A table is one zero-filled block of TABLE_BUCKETS + 2 pointer slots: the
 * bucket heads, the side table that holds per-array settings under the
 * reserved keys, and the number of entries in the chains. An entry is one block: the header below, then the key
 * bytes inline. Invariants: no two entries of a table have equal keys
 * (equal length, equal bytes); count is the number of entries linked in
 * the chains; an entry's value strptr is NULL exactly when
 * its length is 0; a chain holds newest entries first and an entry never
 * moves once linked; `key` follows `next` directly, so an entry is found
 * from the address of its key descriptor.
 */
#ifndef KOVANE_TABLE_H
#define KOVANE_TABLE_H

#include "compat.h"

#include "export.h"
#include "hash.h"
#include "kovane.h"

#include <string.h>

enum { TABLE_BUCKETS = 1013 };

/* Where a table block may start. A pointer-size handle keeps a check in
   the address bits that this leaves zero: on 32-bit systems there are no
   others, and a 4060-byte block aligned to 4096 leaves twelve. 64-bit
   systems have the high bits as well, and the heap's own alignment. */
enum { TABLE_ALIGN = sizeof(void *) == 4 ? 4096 : 16 };

struct hash_entry {
    hash_entry *next;   /* older entry of the same bucket, or NULL */
    RXSTRING key;       /* strptr points just past this header */
    RXSTRING value;     /* strptr NULL exactly when strlength is 0 */
    int32_t bucket;     /* index of the chain that holds this entry */
};

struct hash_table {
    hash_entry *head[TABLE_BUCKETS];
    hash_table *side;   /* settings table, NULL until first needed */
    size_t count;       /* entries in the chains; read in constant time */
};

KOVANE_STATIC_ASSERT(sizeof(hash_table) == (TABLE_BUCKETS + 2) * sizeof(void *),
                     "a table is 1015 pointer-size slots");
KOVANE_STATIC_ASSERT(offsetof(hash_entry, key) == sizeof(void *),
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

/* memcpy for the short keys and values most programs use: up to 16 bytes
   move as two overlapping words, without a call. */
inline void copy_bytes(char *to, const char *from, size_t n)
{
    const unsigned char *f = (const unsigned char *)from;
    if (n > 16) {
        memcpy(to, from, n);
    } else if (n >= 8) {
        uint64_t head = load64(f), tail = load64(f + n - 8);
        memcpy(to, &head, 8);
        memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head = load32(f), tail = load32(f + n - 4);
        memcpy(to, &head, 4);
        memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        // Positions 0, n/2 and n-1 cover every byte of 1 to 3.
        unsigned char first = f[0], middle = f[n >> 1], last = f[n - 1];
        to[0] = (char)first;
        to[n >> 1] = (char)middle;
        to[n - 1] = (char)last;
    }
}

/* Equal bytes, for two keys already known to have length n: short keys
   compare as words, without a call. */
inline bool same_bytes(const unsigned char *a, const unsigned char *b,
                       size_t n)
{
    if (n >= 4 && n <= 16) {
        if (n >= 8)
            return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
        return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    }
    if (n > 0 && n < 4)
        return pack_short(a, n) == pack_short(b, n);
    return n == 0 || memcmp(a, b, n) == 0;
}

/* An entry's key bytes, found without loading key.strptr: they sit right
   after the header. */
inline const unsigned char *key_bytes(const hash_entry *e)
{
    return (const unsigned char *)(e + 1);
}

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

/* The index needs the definitions above; the searches through it and
   where its header is kept follow. */
#include "index.h"

/* The reserved side-table key whose value is the index header. Its bytes
   are a constant here so that index_of compares against a literal, and its
   bucket, bucket_of of those bytes (the tests check it), is a constant
   too; KEY_INDEX is the same key. */
static const char INDEX_KEY[] = "kovane_ix";
enum { INDEX_KEY_LENGTH = sizeof INDEX_KEY - 1, INDEX_BUCKET = 832 };
extern const RXSTRING KEY_INDEX;

/* True when the table has no side table, so no index: most tables. The
   branch hint lays out their search as the straight path; without it a
   small table's lookup was measured 20% slower than before the index. */
inline bool likely_small(const hash_table *table)
{
    return KOVANE_LIKELY(table->side == NULL);
}

/* The table's index header, or NULL when it has none. Only reserved keys
   live in a side table and no other has INDEX_BUCKET, so the index entry
   is the first of its chain; the key is still checked. */
inline key_index *index_of(const hash_table *table)
{
    const hash_table *side = table->side;
    if (!side)
        return NULL;
    for (const hash_entry *e = side->head[INDEX_BUCKET]; e; e = e->next)
        if (e->key.strlength == INDEX_KEY_LENGTH &&
            memcmp(key_bytes(e), INDEX_KEY, INDEX_KEY_LENGTH) == 0)
            return (key_index *)e->value.strptr;
    return NULL;
}

/* Makes the table's all-zero index header, as the value of the reserved
   side-table key; NULL when memory runs out, and then a side table made
   for it alone is gone again. */
key_index *index_header_new(hash_table *table);

/* The entry that holds key, or NULL: through the index when the table has
   a working one, else along the key's chain. The index's search is out of
   line, so that a small table's search stays as short as it was. */
inline hash_entry *table_find(const hash_table *table, const RXSTRING *key)
{
    if (likely_small(table)) // measured: the hint keeps the chain path first
        return find_entry(table, key, bucket_of(key));
    const key_index *ix = index_of(table);
    if (ix && ix->slots)
        return index_find(ix, key);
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
