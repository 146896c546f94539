/*
 * index.h - the lookup index that a large table keeps beside its 1013
 * chains, and the one key search that every operation uses. The chains
 * stay the truth: they hold the entries, decide the walk order and never
 * change shape because of the index. The index only finds things faster:
 * an open-addressed slot array (linear probing, a power of two of slots,
 * never more than 3/4 full, no tombstones) maps a key's hash to its entry,
 * and a link array mirrors every chain as a doubly linked list, so that an
 * entry's predecessor in its chain, and each chain's last entry, are
 * reached without walking a chain.
 *
 * The index header lives as the value bytes of the reserved side-table key
 * "kovane_ix", so it is freed with the side table; its two arrays are
 * freed by index_release. A table gets an index when one of its chains
 * grows long (index.cpp). The index is a cache: whenever its memory cannot
 * be had it is set aside (slots NULL, "degraded") and the chains serve,
 * with the same results; the header then only counts entries, and a later
 * set builds the arrays again once the count has doubled.
 *
 * Invariants while slots is not NULL: every entry of the table has exactly
 * one slot and one link, and each slot's link names the same entry; at
 * least one slot is free, so a probe always ends; count is the number of
 * entries, in degraded mode too.
 */
#ifndef KOVANE_INDEX_H
#define KOVANE_INDEX_H

#include "table.h"

enum : uint32_t { NO_LINK = 0xFFFFFFFFu };

/* 16 bytes in 64 bits, 12 in 32: the hash is kept so that a probe rarely
   reads an entry that is not the one sought, and slots move without
   reading keys. */
struct index_slot {
    uint32_t hash;     /* key_hash of the entry's key */
    uint32_t link;     /* the entry's link */
    hash_entry *entry; /* NULL: the slot is free */
};

struct chain_link {
    hash_entry *entry;
    uint32_t newer; /* link of the entry just before in the chain, or NO_LINK */
    uint32_t older; /* link of entry->next, or NO_LINK; next free link when free */
};

struct key_index {
    index_slot *slots; /* NULL while degraded */
    chain_link *links;
    uint32_t mask;      /* slot count - 1 */
    uint32_t count;     /* entries in the table */
    uint32_t link_cap;  /* links allocated */
    uint32_t link_used; /* links ever handed out; those below are live or free */
    uint32_t free_link; /* first free link, or NO_LINK */
    uint32_t retry_at;  /* while degraded: count at which a set builds again */
    uint32_t newest[TABLE_BUCKETS]; /* link of each chain's head, or NO_LINK */
    uint32_t oldest[TABLE_BUCKETS]; /* link of each chain's last entry */
};

/* A chain this long, met when a new key is linked into it, makes the
   table build its index. */
#ifdef KOVANE_TEST_HOOKS
enum { INDEX_CHAIN_TRIGGER = 3 }; /* small tests and fuzz inputs reach it */
#else
enum { INDEX_CHAIN_TRIGGER = 8 };
#endif

/* The reserved side-table key whose value is the index header. Its bytes
   are a constant here so that the bucket is worked out when compiling and
   index_of compares against a literal; KEY_INDEX is the same key. */
constexpr char INDEX_KEY[] = "kovane_ix";
constexpr size_t INDEX_KEY_LENGTH = sizeof INDEX_KEY - 1;
extern const RXSTRING KEY_INDEX;
constexpr uint32_t INDEX_BUCKET = literal_bucket(INDEX_KEY, INDEX_KEY_LENGTH);

/* The 64-bit product of a and b folded to 64 bits: the mixing step of the
   key hash. With 128-bit arithmetic it is one multiply. */
inline uint64_t fold_multiply(uint64_t a, uint64_t b)
{
#ifdef __SIZEOF_INT128__
    __uint128_t r = (__uint128_t)a * b;
    return (uint64_t)r ^ (uint64_t)(r >> 64);
#else
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ b;
    x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93ull;
    return x ^ (x >> 29);
#endif
}

const uint64_t HASH_K1 = 0xA0761D6478BD642Full, HASH_K2 = 0xE7037ED1A0B428DBull;

uint32_t key_hash_long(const unsigned char *p, size_t n);

/* The hash that places a key's slot. Keys of up to 16 bytes, most keys,
   are read as two overlapping words (as find_entry reads them) and mixed
   by one multiply; the length goes in, so "a" and "a\0" differ. */
inline uint32_t key_hash(const RXSTRING *key)
{
    const unsigned char *p = (const unsigned char *)key->strptr;
    size_t n = key->strlength;
    uint64_t a, b;
    if (n > 16)
        return key_hash_long(p, n);
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else {
        a = n ? pack_short(p, n) : 0;
        b = 0;
    }
    uint64_t h = fold_multiply(a ^ HASH_K1, b ^ HASH_K2 ^ n);
    return (uint32_t)(h ^ (h >> 32));
}

/* True when the table has no side table, so no index: most tables. The
   branch hint lays out their search as the straight path; without it a
   small table's lookup was measured 20% slower than before the index. */
inline bool likely_small(const hash_table *table)
{
    return __builtin_expect(table->side == NULL, 1);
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

/* The slot that holds key (whose key_hash is h) or, when the key is
   absent, the free slot where it would go: the caller tells the two apart
   by the slot's entry. */
inline uint32_t index_probe(const key_index *ix, const RXSTRING *key,
                            uint32_t h)
{
    size_t n = key->strlength;
    const unsigned char *k = (const unsigned char *)key->strptr;
    for (uint32_t i = h & ix->mask;; i = (i + 1) & ix->mask) {
        const index_slot *s = &ix->slots[i];
        if (!s->entry || (s->hash == h && s->entry->key.strlength == n &&
                          same_bytes(key_bytes(s->entry), k, n)))
            return i;
    }
}

/* The entry of a working index that holds key, or NULL. */
hash_entry *index_find(const key_index *ix, const RXSTRING *key);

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

/* Builds the index of a table that has none; called when a new key has
   made its chain INDEX_CHAIN_TRIGGER long. Never fails: without the memory
   for it the table has no index, or one set aside. */
void index_build(hash_table *table);

/* After a new entry e was linked at the head of its chain in a table with
   an index header: records it, growing the index as needed, or rebuilds a
   set aside index once the count has doubled. When the index was working
   at the search, h is e's key_hash and `at` the free slot the probe ended
   on. Never fails: when memory runs short the index is set aside and the
   chains serve. */
void index_linked(hash_table *table, key_index *ix, hash_entry *e, uint32_t h,
                  uint32_t at);

/* The slot of entry e, which must be in the table; ix must be working. */
uint32_t index_slot_of(const key_index *ix, const hash_entry *e);

/* The walk's cursor for the entry just before e in walk order, or NULL
   when e comes first; ix must be working. */
RXSTRING *index_walk_before(const hash_table *table, const key_index *ix,
                            const hash_entry *e);

/* Unlinks the entry of slot `at` from its chain and from the index. When
   before is not NULL it receives the walk's cursor for the entry that
   comes just before it in walk order (NULL when it was the first). The
   entry itself is not freed. */
void index_unlink(hash_table *table, key_index *ix, uint32_t at,
                  RXSTRING **before);

/* kovane_drop through a working index: unlinks key's entry and returns it
   for the caller to free, or NULL when the key is absent. */
hash_entry *index_drop(hash_table *table, key_index *ix, const RXSTRING *key);

/* Frees the index's arrays; the header goes with the side table. */
void index_release(hash_table *table);

#endif /* KOVANE_INDEX_H */
