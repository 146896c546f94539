/*
 * table.cpp - the hash table: bucket function, set, get, drop, create and
 * delete (the search itself is inline in table.h). Tables never resize:
 * 1013 chains, newest entry at the head. An entry is allocated once with
 * its key inline and never moves; its value buffer is exactly as long as
 * the value, or absent for the empty value, and a value of unchanged
 * length is rewritten where it is. Every operation either completes or, on
 * memory exhaustion, leaves the table exactly as it was.
 */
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

/* The link (bucket head or an entry's next field) that points at key's
   entry, or at the chain's terminating NULL when the key is absent. The
   second pass only compares pointers, over entries the search has just
   brought into the cache. */
static hash_entry **find_link(hash_table *table, const RXSTRING *key,
                              uint32_t bucket)
{
    hash_entry *e = find_entry(table, key, bucket);
    hash_entry **link = &table->head[bucket];
    while (*link != e)
        link = &(*link)->next;
    return link;
}

extern "C" KOVANE_EXPORT hash_table *kovane_new(void)
{
    return (hash_table *)mem_zalloc(sizeof(hash_table));
}

int table_set(hash_table *table, const RXSTRING *key, const RXSTRING *value)
{
    uint32_t bucket = bucket_of(key);
    hash_entry *e = find_entry(table, key, bucket);
    bool fresh = false;
    if (!e) {
        size_t klen = key->strlength;
        e = (hash_entry *)mem_alloc(sizeof(hash_entry) + klen);
        if (!e)
            return 0;
        e->key.strlength = klen;
        e->key.strptr = (char *)(e + 1);
        copy_bytes(e->key.strptr, key->strptr, klen);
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
    } else if (n == e->value.strlength) {
        // The buffer is already exactly n bytes: rewriting it in place is
        // the resize realloc would make, without the call (updates of a
        // count or a flag keep their length). The caller may hand back the
        // entry's own descriptor: then there is nothing to copy.
        if (value->strptr != e->value.strptr)
            memmove(e->value.strptr, value->strptr, n);
    } else {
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
        copy_bytes(buf, value->strptr, n);
        if (inside)
            mem_free(old);
        e->value.strptr = buf;
    }
    e->value.strlength = n;
    return 1;
}

extern "C" KOVANE_EXPORT int kovane_set(hash_table *table, const RXSTRING *key,
                                        const RXSTRING *value)
{
    return table_set(table, key, value);
}

extern "C" KOVANE_EXPORT RXSTRING *kovane_get(hash_table *table,
                                              const RXSTRING *key)
{
    return table_get(table, key);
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
