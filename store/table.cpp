/*
 * table.cpp - the hash table: bucket function, set, drop, remove, create
 * and delete (the searches are inline in table.h and index.h). The 1013
 * chains never resize, newest entry at the head; a table whose chains grow
 * long also keeps a lookup index (index.cpp), and every set and drop here
 * goes through it when it works, so that no chain is walked. Every link
 * and unlink keeps the table's count of entries. An entry is
 * allocated once with its key inline and never moves; its value buffer is
 * exactly as long as the value, or absent for the empty value, and a value
 * of unchanged length is rewritten where it is. Every operation either
 * completes or, on memory exhaustion, leaves the table's keys and values
 * exactly as they were (the index may then have been set aside).
 */
#include "compat.h"

#include "table.h"

#include "alloc.h"

#include <string.h>

uint32_t bucket_of(const RXSTRING *key)
{
    // (2h + b) mod 1013 taken byte by byte equals the same sum taken over
    // 20 bytes and reduced once: (1012 + 255) * 2^20 still fits in 32 bits,
    // and a 32-bit remainder by a constant is a multiply on every target.
    // Four bytes at a time are four steps written out, (16h + 8b0 + 4b1 +
    // 2b2 + b3): most keys are short, and for them the loop and its tests
    // cost more than the arithmetic.
    const unsigned char *p = (const unsigned char *)key->strptr;
    const unsigned char *end = p + key->strlength;
    uint32_t h = 0;
    while (end - p >= 20) {
        for (const unsigned char *stop = p + 20; p < stop; p += 4)
            h = (h << 4) + ((uint32_t)p[0] << 3) + ((uint32_t)p[1] << 2) +
                ((uint32_t)p[2] << 1) + p[3];
        h %= TABLE_BUCKETS;
    }
    // Under 20 bytes are left, after h was last reduced.
    for (; end - p >= 4; p += 4)
        h = (h << 4) + ((uint32_t)p[0] << 3) + ((uint32_t)p[1] << 2) +
            ((uint32_t)p[2] << 1) + p[3];
    for (; p < end; ++p)
        h = (h << 1) + *p;
    return h % TABLE_BUCKETS;
}

extern "C" KOVANE_EXPORT hash_table *KOVANE_CALL kovane_new(void)
{
    return (hash_table *)mem_zalloc_aligned(sizeof(hash_table), TABLE_ALIGN);
}

/* Inlined into both kinds of set: a call here was measured. */
#define STORE_INLINE KOVANE_ALWAYS_INLINE

/* A new entry for key with a copy of value, not yet linked; NULL when
   memory runs out, with nothing left allocated. */
static STORE_INLINE hash_entry *new_entry(const RXSTRING *key,
                                          const RXSTRING *value,
                                          uint32_t bucket)
{
    size_t klen = key->strlength, n = value->strlength;
    hash_entry *e = (hash_entry *)mem_alloc(sizeof(hash_entry) + klen);
    if (!e)
        return NULL;
    e->key.strlength = klen;
    e->key.strptr = (char *)(e + 1);
    copy_bytes(e->key.strptr, key->strptr, klen);
    e->value.strlength = n;
    e->value.strptr = NULL;
    e->bucket = (int32_t)bucket;
    if (n > 0) {
        e->value.strptr = (char *)mem_alloc(n);
        if (!e->value.strptr) {
            // A key whose value could not be stored is never set.
            mem_free(e);
            return NULL;
        }
        copy_bytes(e->value.strptr, value->strptr, n);
    }
    return e;
}

/* Gives e's value buffer a new length n > 0 and fills it. Bytes taken from
   inside the value being replaced are copied to a new buffer before the
   old one goes: resizing first could move or free them. */
static int resize_value(hash_entry *e, const RXSTRING *value)
{
    size_t n = value->strlength;
    char *old = e->value.strptr;
    bool inside =
        old && (uintptr_t)value->strptr - (uintptr_t)old < e->value.strlength;
    char *buf = (char *)(old && !inside ? mem_realloc(old, n) : mem_alloc(n));
    if (!buf)
        return 0; // the old value stays
    copy_bytes(buf, value->strptr, n);
    if (inside)
        mem_free(old);
    e->value.strptr = buf;
    e->value.strlength = n;
    return 1;
}

/* The value of a key that is already there. */
static int replace_value(hash_entry *e, const RXSTRING *value)
{
    size_t n = value->strlength;
    if (n == 0) {
        mem_free(e->value.strptr);
        e->value.strptr = NULL;
        e->value.strlength = 0;
        return 1;
    }
    if (n != e->value.strlength)
        return resize_value(e, value);
    // The buffer is already exactly n bytes: rewriting it in place is the
    // resize realloc would make, without the call (updates of a count or a
    // flag keep their length). The caller may hand back the entry's own
    // descriptor: then there is nothing to copy. Bytes from inside the
    // value itself may overlap it: copy_bytes reads all of up to 16 bytes
    // before it writes any, and memmove takes care of longer ones.
    if (value->strptr == e->value.strptr)
        return 1;
    if (n <= 16)
        copy_bytes(e->value.strptr, value->strptr, n);
    else
        memmove(e->value.strptr, value->strptr, n);
    return 1;
}

static bool chain_reaches(const hash_entry *e, int n)
{
    for (; e && n > 0; e = e->next)
        --n;
    return n == 0;
}

/* Links a new entry for key at the head of its chain; 0 when memory runs
   out, and then nothing changed. */
static STORE_INLINE hash_entry *link_new(hash_table *table,
                                         const RXSTRING *key,
                                         const RXSTRING *value,
                                         uint32_t bucket)
{
    hash_entry *e = new_entry(key, value, bucket);
    if (e) {
        e->next = table->head[bucket];
        table->head[bucket] = e;
        ++table->count;
    }
    return e;
}

/* kovane_set in a table that has an index header, working or set aside. */
static int indexed_store(hash_table *table, key_index *ix, const RXSTRING *key,
                         const RXSTRING *value)
{
    uint32_t h = 0, bucket;
    hash_entry *e;
    if (ix->groups) {
        h = index_hash(ix, key);
        uint32_t at;
        e = index_search(ix, key, h, &at);
        bucket = e ? 0 : bucket_of(key);
    } else {
        bucket = bucket_of(key);
        e = find_entry(table, key, bucket);
    }
    if (e)
        return replace_value(e, value);
    e = link_new(table, key, value, bucket);
    if (!e)
        return 0;
    index_linked(table->head, ix, e, h);
    return 1;
}

/* kovane_set; with may_index false (side tables) no index is ever built,
   so a side table never gets a side table of its own. */
int store_value(hash_table *table, const RXSTRING *key, const RXSTRING *value,
                bool may_index)
{
    if (may_index && !likely_small(table)) {
        key_index *ix = index_of(table);
        if (ix)
            return indexed_store(table, ix, key, value);
    }
    uint32_t bucket = bucket_of(key);
    hash_entry *e = find_entry(table, key, bucket);
    if (e)
        return replace_value(e, value);
    e = link_new(table, key, value, bucket);
    if (!e)
        return 0;
    if (may_index && chain_reaches(e, INDEX_CHAIN_TRIGGER)) {
        // Only an allocation was tried when the header cannot be had: the
        // next long chain tries again.
        key_index *ix = index_header_new(table);
        if (ix)
            index_build(table->head, ix);
    }
    return 1;
}

int table_set(hash_table *table, const RXSTRING *key, const RXSTRING *value)
{
    return store_value(table, key, value, true);
}

extern "C" KOVANE_EXPORT int KOVANE_CALL kovane_set(hash_table *table, const RXSTRING *key,
                                        const RXSTRING *value)
{
    return table_set(table, key, value);
}

extern "C" KOVANE_EXPORT RXSTRING *KOVANE_CALL kovane_get(hash_table *table,
                                              const RXSTRING *key)
{
    return table_get(table, key);
}

static void free_entry(hash_entry *e)
{
    mem_free(e->value.strptr);
    mem_free(e);
}

/* Unlinks e from its chain, walking the chain for its predecessor: tables
   without a working index have short chains. */
static void chain_unlink(hash_table *table, key_index *ix, hash_entry *e,
                         uint32_t bucket)
{
    hash_entry **link = &table->head[bucket];
    while (*link != e)
        link = &(*link)->next;
    *link = e->next;
    --table->count;
    if (ix)
        --ix->count;
}

/* Unlinks e from its chain through a working index, which knows the entry
   before it in the chain; `at` is e's slot. */
static void indexed_unlink(hash_table *table, key_index *ix, uint32_t at,
                           RXSTRING **before)
{
    hash_entry *e = slot_entry(ix, at);
    hash_entry *newer = index_unlink(table->head, ix, at, before);
    if (newer)
        newer->next = e->next;
    else
        table->head[e->bucket] = e->next;
    --table->count;
}

void table_remove(hash_table *table, hash_entry *e, RXSTRING **before)
{
    key_index *ix = index_of(table);
    if (ix && ix->groups) {
        indexed_unlink(table, ix, index_slot_of(ix, e), before);
    } else {
        if (before)
            *before = chain_walk_before(table, e);
        chain_unlink(table, ix, e, (uint32_t)e->bucket);
    }
    free_entry(e);
}

void table_drop(hash_table *table, const RXSTRING *key)
{
    key_index *ix = likely_small(table) ? NULL : index_of(table);
    hash_entry *e;
    if (ix && ix->groups) {
        uint32_t at;
        e = index_search(ix, key, index_hash(ix, key), &at);
        if (e)
            indexed_unlink(table, ix, at, NULL);
    } else {
        uint32_t bucket = bucket_of(key);
        e = find_entry(table, key, bucket);
        if (e)
            chain_unlink(table, ix, e, bucket);
    }
    if (e)
        free_entry(e);
}

extern "C" KOVANE_EXPORT void KOVANE_CALL kovane_drop(hash_table *table,
                                          const RXSTRING *key)
{
    table_drop(table, key);
}

void table_clear_contents(hash_table *table)
{
    for (int i = 0; i < TABLE_BUCKETS; ++i) {
        hash_entry *e = table->head[i];
        while (e) {
            hash_entry *next = e->next;
            free_entry(e);
            e = next;
        }
        table->head[i] = NULL;
    }
    table->count = 0;
    // The index's header is a value of the side table: its arrays go
    // first, while the side table still holds it.
    key_index *ix = index_of(table);
    if (ix)
        index_release(ix);
    table->index = NULL;
    if (table->side)
        kovane_delete(table->side);
    table->side = NULL;
}

extern "C" KOVANE_EXPORT void KOVANE_CALL kovane_delete(hash_table *table)
{
    table_clear_contents(table);
    mem_free_aligned(table, TABLE_ALIGN);
}
