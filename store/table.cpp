/*
 * table.cpp - the hash table: bucket function, lookup, set, get, drop,
 * create and delete. Tables never resize: 1013 chains, newest entry at the
 * head. An entry is allocated once with its key inline and never moves; its
 * value buffer is exactly as long as the value, or absent for the empty
 * value. Every operation either completes or, on memory exhaustion, leaves
 * the table exactly as it was.
 */
#include "table.h"

#include "alloc.h"

#include <string.h>

uint32_t bucket_of(const RXSTRING *key)
{
    // (2h + b) mod 1013 taken byte by byte equals the same sum taken over
    // 20 bytes and reduced once: (1012 + 255) * 2^20 still fits in 32 bits,
    // and a 32-bit remainder by a constant is a multiply on every target.
    const unsigned char *p = (const unsigned char *)key->strptr;
    size_t left = key->strlength;
    uint32_t h = 0;
    while (left > 0) {
        size_t chunk = left < 20 ? left : 20;
        left -= chunk;
        while (chunk--)
            h = (h << 1) + *p++;
        h %= TABLE_BUCKETS;
    }
    return h;
}

/* same_key against a chain entry. All keys of a chain share a bucket and
   often a length (numeric keys especially), so most steps of a search end
   at a differing byte; for short keys a call into memcmp per step costs
   more than the comparison itself. */
static inline bool entry_has_key(const hash_entry *e, const RXSTRING *key)
{
    size_t n = key->strlength;
    if (e->key.strlength != n)
        return false;
    const unsigned char *a = (const unsigned char *)e->key.strptr;
    const unsigned char *b = (const unsigned char *)key->strptr;
    if (n > 16)
        return memcmp(a, b, n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

/* The link (bucket head or an entry's next field) that points at key's
   entry, or at the chain's terminating NULL when the key is absent. */
static hash_entry **find_link(hash_table *table, const RXSTRING *key,
                              uint32_t bucket)
{
    hash_entry **link = &table->head[bucket];
    while (*link && !entry_has_key(*link, key))
        link = &(*link)->next;
    return link;
}

extern "C" KOVANE_EXPORT hash_table *kovane_new(void)
{
    return (hash_table *)mem_zalloc(sizeof(hash_table));
}

extern "C" KOVANE_EXPORT int kovane_set(hash_table *table, const RXSTRING *key,
                                        const RXSTRING *value)
{
    uint32_t bucket = bucket_of(key);
    hash_entry *e = *find_link(table, key, bucket);
    bool fresh = false;
    if (!e) {
        size_t klen = key->strlength;
        e = (hash_entry *)mem_alloc(sizeof(hash_entry) + klen);
        if (!e)
            return 0;
        e->key.strlength = klen;
        e->key.strptr = (char *)(e + 1);
        if (klen)
            memcpy(e->key.strptr, key->strptr, klen);
        e->value.strlength = 0;
        e->value.strptr = NULL;
        e->bucket = (int32_t)bucket;
        e->next = table->head[bucket];
        table->head[bucket] = e;
        fresh = true;
    }

    size_t n = value->strlength;
    if (n == 0) {
        mem_free(e->value.strptr);
        e->value.strptr = NULL;
    } else if (value->strptr != e->value.strptr || n != e->value.strlength) {
        // (The caller may hand back the entry's own descriptor: then there
        // is nothing to copy, and resizing first would read freed bytes.)
        // An entry without a value buffer has nothing to resize, and a
        // plain allocation spares every new key realloc's extra checks.
        // Bytes taken from inside the value being replaced are copied to a
        // new buffer before the old one goes: resizing first could move or
        // free them.
        char *old = e->value.strptr;
        bool inside = old && (uintptr_t)value->strptr - (uintptr_t)old <
                                 e->value.strlength;
        char *buf = (char *)(old && !inside ? mem_realloc(old, n)
                                            : mem_alloc(n));
        if (!buf) {
            if (fresh) {
                // A key whose value could not be stored was never set.
                table->head[bucket] = e->next;
                mem_free(e);
            }
            return 0;
        }
        memcpy(buf, value->strptr, n);
        if (inside)
            mem_free(old);
        e->value.strptr = buf;
    }
    e->value.strlength = n;
    return 1;
}

extern "C" KOVANE_EXPORT RXSTRING *kovane_get(hash_table *table,
                                              const RXSTRING *key)
{
    hash_entry *e = *find_link(table, key, bucket_of(key));
    return e ? &e->value : NULL;
}

extern "C" KOVANE_EXPORT void kovane_drop(hash_table *table,
                                          const RXSTRING *key)
{
    hash_entry **link = find_link(table, key, bucket_of(key));
    hash_entry *e = *link;
    if (!e)
        return;
    *link = e->next;
    mem_free(e->value.strptr);
    mem_free(e);
}

extern "C" KOVANE_EXPORT void kovane_delete(hash_table *table)
{
    for (int i = 0; i < TABLE_BUCKETS; ++i) {
        hash_entry *e = table->head[i];
        while (e) {
            hash_entry *next = e->next;
            mem_free(e->value.strptr);
            mem_free(e);
            e = next;
        }
    }
    if (table->side)
        kovane_delete(table->side);
    mem_free(table);
}
