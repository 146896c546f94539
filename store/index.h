/*
 * index.h - the lookup index that a large table keeps beside its 1013
 * chains. The chains stay the truth: they hold the entries, decide the
 * walk order and never change shape because of the index. The index only
 * finds things faster: an open-addressed slot array (linear probing, a
 * power of two of slots, never more than 3/4 full, no tombstones) maps a
 * key's hash to its entry, and a link array mirrors every chain as a
 * doubly linked list, so that an entry's predecessor in its chain, and
 * each chain's last entry, are reached without walking a chain.
 *
 * The index knows nothing of where its header is kept, and calls nothing
 * of the table's (it builds on entry.h and hash.h only): the table makes
 * the header, links and unlinks its own chains, and tells the index what
 * it did. The index reads the chains, from their heads, only to fill
 * itself. Its hash is keyed with a
 * seed of its own (hash.h), drawn when the index is built; a set that
 * meets a probe run longer than INDEX_RUN_BOUND rebuilds the slots under a
 * fresh seed, at most once per doubling of the count. The index is a
 * cache: whenever its memory cannot be had it is set aside (slots NULL,
 * "degraded") and the chains serve, with the same results; the header
 * then only counts entries, and a later set builds the arrays again once
 * the count has doubled, or, when it was set aside for being too large,
 * once the count has fallen to half the most it can hold.
 *
 * Invariants while slots is not NULL: every entry of the table has exactly
 * one slot and one link, and each slot's link names the same entry; a
 * free link's entry is NULL; at least one slot is free, so a probe always
 * ends; count is the number of entries, in degraded mode too; a 64-bit
 * entry's link field names its link; the links of the walk's look-ahead
 * and of its scouts are live or NO_LINK.
 */
#ifndef KOVANE_INDEX_H
#define KOVANE_INDEX_H

#include "compat.h"

#include "entry.h"
#include "hash.h"

const uint32_t NO_LINK = 0xFFFFFFFFu;
/* Chains a large table's walk reads ahead at once (index_walk_ahead). */
enum { WALK_SCOUTS = 4 };

/* 16 bytes in 64 bits, 12 in 32: the hash is kept so that a probe rarely
   reads an entry that is not the one sought, and slots move without
   reading keys. */
struct index_slot {
    uint32_t hash;     /* index_hash of the entry's key */
    uint32_t link;     /* the entry's link */
    hash_entry *entry; /* NULL: the slot is free */
};

struct chain_link {
    hash_entry *entry; /* NULL while the link is free */
    uint32_t newer; /* link of the entry just before in the chain, or NO_LINK */
    uint32_t older; /* link of entry->next, or NO_LINK; next free link when free */
};

struct key_index {
    index_slot *slots; /* NULL while degraded */
    chain_link *links;
    hash_seed seed;     /* keys the slots' hash; zero until built */
    uint32_t mask;      /* slot count - 1 */
    uint32_t count;     /* entries in the table */
    uint32_t link_cap;  /* links allocated */
    uint32_t link_used; /* links ever handed out; those below are live or free */
    uint32_t free_link; /* first free link, or NO_LINK */
    uint32_t retry_at;  /* while degraded: count at which a set builds again */
    uint32_t reseed_at; /* count from which a long run may reseed the slots */
    uint32_t reseeds;   /* rebuilds under a fresh seed so far */
    /* Where the last walk step left its look-ahead (index_walk_ahead):
       the link of the entry it produced, NO_LINK when there is none to go
       on from; the link ahead of it whose entry was asked for, and that
       link's bucket; how many places ahead it is thought to be. */
    uint32_t walk_at, walk_ahead, walk_bucket, walk_gap;
    /* Scouts of the walk's look-ahead: each goes down one of the next
       chains after the walk's, a link a step, asking for its entries, so
       that the walk finds them there (NO_LINK: idle). scouted is the last
       bucket a scout was sent to. */
    uint32_t scout[WALK_SCOUTS], scouted, scout_turn;
    uint32_t newest[TABLE_BUCKETS]; /* link of each chain's head, or NO_LINK */
    uint32_t oldest[TABLE_BUCKETS]; /* link of each chain's last entry */
};

/* The largest power of two of elements of `size` bytes that one
   allocation can hold, at most 2^31 so that link numbers and masks fit 32
   bits (a 32-bit system holds 2^27 to 2^28 of the index's elements). */
#define POW2_ELEMENTS_FIT(size)                                             \
    (SIZE_MAX / (size) >= 0x80000000u ? 0x80000000u                         \
     : SIZE_MAX / (size) >= 0x40000000u ? 0x40000000u                       \
     : SIZE_MAX / (size) >= 0x20000000u ? 0x20000000u                       \
     : SIZE_MAX / (size) >= 0x10000000u ? 0x10000000u                       \
     : SIZE_MAX / (size) >= 0x08000000u ? 0x08000000u : 0x04000000u)
const uint32_t MAX_SLOTS = POW2_ELEMENTS_FIT(sizeof(index_slot));
const uint32_t MAX_LINKS = POW2_ELEMENTS_FIT(sizeof(chain_link));
/* The most entries an index holds: its slot array at most half full when
   filled, its link array with room for half as many again. */
const uint32_t INDEX_MAX_COUNT =
    MAX_SLOTS / 4 < MAX_LINKS / 2 ? MAX_SLOTS / 4 : MAX_LINKS / 2;

/* A chain this long, met when a new key is linked into it, makes the
   table build its index. */
#ifdef KOVANE_TEST_HOOKS
enum { INDEX_CHAIN_TRIGGER = 3 }; /* small tests and fuzz inputs reach it */
#else
enum { INDEX_CHAIN_TRIGGER = 8 };
#endif

/* A new key placed this far past its home slot reseeds the slots. With a
   uniform hash the farthest any key landed, before each growth at 3/4 full
   and over five runs to 2^23 slots, was 254 slots. */
#ifdef KOVANE_TEST_HOOKS
extern uint32_t index_run_bound; /* INDEX_RUN_BOUND; tests lower it */
extern uint32_t index_max_count; /* INDEX_MAX_COUNT; tests lower it */
#define INDEX_RUN_BOUND index_run_bound
#define INDEX_COUNT_LIMIT index_max_count
#else
enum { INDEX_RUN_BOUND = 384 };
#define INDEX_COUNT_LIMIT INDEX_MAX_COUNT
#endif

/* The hash that places key's slot, under the index's seed. */
inline uint32_t index_hash(const key_index *ix, const RXSTRING *key)
{
    return seeded_hash((const unsigned char *)key->strptr, key->strlength,
                       &ix->seed);
}

/* The slot that holds key (whose index_hash is h) or, when the key is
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

/* Fills a new, all-zero header ix with the entries of the chains whose
   TABLE_BUCKETS heads are `heads`, under a fresh seed. Never fails:
   without the memory for its arrays the index is set aside. */
void index_build(hash_entry *const *heads, key_index *ix);

/* After the table (chain heads `heads`) linked a new entry e at the head
   of its chain: records
   it, growing the index as needed, or rebuilds a set-aside index when its
   time has come. When the index was working at the search, h is e's
   index_hash and `at` the free slot the probe ended on. Never fails: when
   memory runs short the index is set aside and the chains serve. */
void index_linked(hash_entry *const *heads, key_index *ix, hash_entry *e,
                  uint32_t h, uint32_t at);

/* The slot of entry e, which must be in the table; ix must be working. */
uint32_t index_slot_of(const key_index *ix, const hash_entry *e);

/* The walk's cursor for the entry just before e in walk order, or NULL
   when e comes first; ix must be working. */
RXSTRING *index_walk_before(const key_index *ix, const hash_entry *e);

/* Forgets the entry of slot `at` before the table unlinks it from its
   chain. Returns the entry just before it in its chain, NULL when it is
   the chain's head. When before is not NULL it receives the walk's cursor
   for the entry that comes just before it in walk order (NULL when it was
   the first). */
hash_entry *index_unlink(key_index *ix, uint32_t at, RXSTRING **before);

#ifdef ENTRY_KNOWS_LINK
/* A walk of a table with at least WALK_AHEAD_FROM entries asks the cache,
   at each step, for the entry WALK_AHEAD places ahead. Below that the
   entries (about 1 MB of them at 16,384, a common second-level cache)
   mostly stay in the cache, and a walk was measured no faster with it. */
#ifdef KOVANE_TEST_HOOKS
enum { WALK_AHEAD = 12, WALK_AHEAD_FROM = 4 }; /* every test walk uses it */
#else
enum { WALK_AHEAD = 12, WALK_AHEAD_FROM = 16384 };
#endif

/* Called by the walk step that produces entry n after entry `from` (NULL
   for a walk's first step); ix must be working. Only asks the cache for
   an entry further on, through the links, and remembers where it got to,
   so that a walk going on from n costs one link per step: a hint that
   changes no result, whatever was set or dropped between steps. */
void index_walk_ahead(key_index *ix, const hash_entry *from,
                      const hash_entry *n);
#endif

/* Frees the index's arrays; the header is the table's to free. */
void index_release(key_index *ix);

#endif /* KOVANE_INDEX_H */
