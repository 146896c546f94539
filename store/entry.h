/*
 * entry.h - an entry and its key's bytes, the bottom of the store: the
 * layout of an entry (the header below, then the key bytes inline), and
 * the short loads, copies and comparisons that every search, hash and set
 * makes on key bytes. The keyed hash (hash.h), the lookup index (index.h)
 * and the table (table.h) build on this and it on nothing of theirs.
 * Invariants, kept by the table: an entry's value strptr is NULL exactly
 * when its length is 0; an entry never moves once linked; `key` follows
 * `next` directly, so an entry is found from the address of its key
 * descriptor; an entry's bucket names the chain that holds it. A 64-bit
 * entry also carries the index hash of its chain's newer entry, which only
 * the index reads and writes (ENTRY_KNOWS_LINK); the header is no larger
 * for it.
 */
#ifndef KOVANE_ENTRY_H
#define KOVANE_ENTRY_H

#include "compat.h"

#include "kovane.h"

#include <string.h>

/* The chains of a table; an entry's bucket names one. */
enum { TABLE_BUCKETS = 1013 };

struct hash_entry {
    hash_entry *next;   /* older entry of the same bucket, or NULL */
    RXSTRING key;       /* strptr points just past this header */
    RXSTRING value;     /* strptr NULL exactly when strlength is 0 */
    int32_t bucket;     /* index of the chain that holds this entry */
#if UINTPTR_MAX > 0xFFFFFFFFu
    /* In what would be padding, while its table's index works
       (index.h): the index hash of the entry just before this one in
       its chain (meaningless for a chain's head), whose search finds
       that entry without walking the chain, wherever the index has put
       it. 32-bit entries have no room; their index keeps a slot. */
    uint32_t newer_hash;
#define ENTRY_KNOWS_LINK 1
#endif
};

KOVANE_STATIC_ASSERT(offsetof(hash_entry, key) == sizeof(void *),
                     "the key descriptor directly follows next");

inline uint32_t load32(const unsigned char *p)
{
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t load64(const unsigned char *p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* Up to 3 bytes packed so that equal values mean equal bytes, given equal
   lengths: for n = 1, 2, 3 the three positions together cover every byte. */
inline uint32_t pack_short(const unsigned char *p, size_t n)
{
    return (uint32_t)p[0] | (uint32_t)p[n >> 1] << 8 | (uint32_t)p[n - 1] << 16;
}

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

/* The entry that owns a key descriptor handed out by the walk. */
inline hash_entry *entry_of_key(RXSTRING *key)
{
    return (hash_entry *)((char *)key - offsetof(hash_entry, key));
}

#endif /* KOVANE_ENTRY_H */
