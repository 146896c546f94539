/*
 * index.h - the lookup index that a large table keeps beside its 1013
 * chains. The chains stay the truth: they hold the entries, decide the
 * walk order and never change shape because of the index. The index only
 * finds things faster: an open-addressed array of groups, each one cache
 * line of seven slots whose one-byte hash tags sit together in a word, so
 * that one load tells which slots of a group may hold a key and whether
 * its search must go on to another group (the group's overflow marks).
 * Every entry's chain predecessor can be found from the index without
 * walking a chain (a 64-bit entry keeps the predecessor's hash, whose
 * search finds it; a 32-bit group keeps each slot's predecessor),
 * and the index keeps each chain's last entry, so that an entry is
 * unlinked in constant time. A 64-bit slot keeps enough of its key's hash
 * to be placed again without reading the entry, so the groups double
 * without touching an entry.
 *
 * The index knows nothing of where its header is kept, and calls nothing
 * of the table's (it builds on entry.h and hash.h only): the table makes
 * the header, links and unlinks its own chains, and tells the index what
 * it did. The index reads the chains, from their heads, to fill itself.
 * Its hash is keyed with a seed of its own (hash.h), drawn when the index
 * is built; a set that meets a probe longer than INDEX_RUN_BOUND groups
 * fills the groups again under a fresh seed, at most once per doubling of
 * the count. The index is a cache: whenever its memory cannot be had it is
 * set aside (groups NULL, "degraded") and the chains serve, with the same
 * results; the header then only counts entries, and a later set builds
 * the groups again once the count has doubled, or, when it was set aside
 * for being too large, once the count has fallen to half the most it can
 * hold.
 *
 * Invariants while groups is not NULL: every entry of the table has
 * exactly one slot, whose tag is its hash's and is never 0 (a free slot's
 * tag); a key whose search passes a group it was not placed in has set
 * that group's overflow mark for it; at most index_grow_at of the slots
 * are taken (7/8 of them, rounded up), so an insertion always finds a
 * free one; each entry's predecessor is found as said above, the
 * slot words of 64-bit builds hold the low 20 bits of their keys'
 * hashes; oldest names each chain's last entry, NULL for an empty
 * chain; count is the number of entries, in degraded mode too; the walk's
 * scouts stand on live entries or none; from WAYPOINT_GROUPS groups the
 * block also holds every chain's waypoints, each one an entry of its
 * chain when it was recorded, under the seed of now.
 */
#ifndef KOVANE_INDEX_H
#define KOVANE_INDEX_H

#include "compat.h"

#include "entry.h"
#include "hash.h"

#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/* No slot: a chain's head has no newer entry. A slot number is its group's
   number times 8 plus its place in the group (0 to 6), so 7 never ends a
   real one. */
const uint32_t NO_SLOT = 0xFFFFFFFFu;
/* A count no index reaches: retry_at and reseed_at when never. */
const uint32_t INDEX_NEVER = 0xFFFFFFFFu;
/* Scouts a large table's walk sends ahead (index_walk_ahead). */
enum { WALK_SCOUTS = 32 };
enum { GROUP_SLOTS = 7 };
/* Chains a fill goes down side by side, so that the entries it reads
   next are asked for while it works on others. */
enum { FILL_LANES = 16 };
/* Waypoints a chain keeps (chain_waypoints). */
enum { CHAIN_WAYPOINTS = 32 };

/* One cache line. The tag bytes and the overflow byte are read together,
   tag i in byte i of little-endian words (every target is little-endian). */
struct index_group {
    unsigned char tag[GROUP_SLOTS]; /* 0: the slot is free */
    /* Bit k set: a key whose overflow bit is k searched past this group
       when it was placed; cleared only when the groups are filled again. */
    unsigned char overflow;
    /* Each slot's entry (slot_word): in 64-bit builds, with the low 20
       bits of its key's hash in the address's top 16 and low 4 bits,
       which no entry's address uses. */
    uintptr_t word[GROUP_SLOTS];
#ifndef ENTRY_KNOWS_LINK
    /* Entries of 32 bits have no room: the entry just before each one in
       its chain, or NULL. */
    hash_entry *newer[GROUP_SLOTS];
#endif
};

KOVANE_STATIC_ASSERT(sizeof(index_group) == 64, "a group is one cache line");

/* Entries of one chain, newest first, from which the walk's scouts can set
   out side by side down that chain: one is recorded as every 2^shift-th
   key linked at its head (shift counted from WAYPOINT_MIN_SHIFT), and when
   all CHAIN_WAYPOINTS are taken every other one goes and the spacing
   doubles. A drop does not look here: a waypoint may name an entry since
   dropped, so it is never read before the index is seen to hold it, found
   under the hash kept beside it (slot_on_search). */
struct chain_waypoints {
    hash_entry *at[CHAIN_WAYPOINTS];
    uint32_t hash[CHAIN_WAYPOINTS]; /* each one's index hash */
    uint32_t since;                 /* keys linked since at[0] */
    unsigned char taken, shift;
};

struct key_index {
    index_group *groups; /* NULL while degraded */
    hash_seed seed;      /* keys the groups' hash; zero until built */
    uint32_t group_mask; /* group count - 1 */
    uint32_t count;      /* entries in the table */
    /* Insertions left before the overflow marks are renewed: each takes
       one, a drop gives its slot back only in a group with no overflow
       mark, so that stale marks cannot lengthen searches without end. */
    uint32_t budget;
    uint32_t retry_at;  /* while degraded: count at which a set builds again */
    uint32_t reseed_at; /* count from which a long probe may reseed */
    uint32_t reseeds;   /* fills under a fresh seed so far */
    uint32_t renewals;  /* renewals of the overflow marks so far */
    /* The entry the last walk step produced, compared and never read
       (index_walk_ahead); and its scouts: each goes down a stretch of one
       of the chains ahead of the walk, a whole chain or from a waypoint to
       the next, an entry a step, asking the cache for the entry it moves
       to, so that the walk finds them there (NULL: idle). */
    const hash_entry *walk_at;
    hash_entry *scout[WALK_SCOUTS];
    /* Where each scout's stretch ends: the waypoint the next scout set out
       from, compared and never read (NULL: the chain's end). */
    const hash_entry *scout_stop[WALK_SCOUTS];
    /* The next stretch to send a scout down: chain scouted, from its head
       (scout_next 0) or from waypoint scout_next - 1. */
    uint32_t scouted, scout_next, scout_turn;
    /* The walk's chain from which the window lets the next stretch be
       scouted; 0 once the scouts are recalled. */
    uint32_t scout_wait;
    /* Each chain's waypoints, after the groups in their block, in indexes
       of at least WAYPOINT_GROUPS groups; else NULL. */
    chain_waypoints *waypoints;
    hash_entry *oldest[TABLE_BUCKETS]; /* each chain's last entry, or NULL */
#ifndef ENTRY_KNOWS_LINK
    uint32_t head_slot[TABLE_BUCKETS]; /* each chain head's slot, or NO_SLOT */
#endif
};

/* Indexes of this many groups and more keep waypoints: 200 KB, some
   1.5 bytes a key when they first do, where walks begin to wait on
   memory. Test builds keep them in every index. */
#ifdef KOVANE_TEST_HOOKS
enum { WAYPOINT_GROUPS = 2, WAYPOINT_MIN_SHIFT = 0 };
#else
enum { WAYPOINT_GROUPS = 1 << 17, WAYPOINT_MIN_SHIFT = 4 };
#endif

/* The bytes of the block that holds `groups` groups and, from
   WAYPOINT_GROUPS, every chain's waypoints. */
inline size_t index_block_bytes(uint32_t groups)
{
    size_t bytes = (size_t)groups * sizeof(index_group);
    if (groups >= WAYPOINT_GROUPS)
        bytes += TABLE_BUCKETS * sizeof(chain_waypoints);
    return bytes;
}

/* The most groups one allocation holds, at most 2^28 so that slot
   numbers stay below 2^31 (a 32-bit system holds 2^26). */
const uint32_t MAX_GROUPS = SIZE_MAX / sizeof(index_group) >= 0x10000000u
                                ? 0x10000000u
                                : (uint32_t)(SIZE_MAX / sizeof(index_group) + 1) / 2;

/* The count past which `groups` groups double: 7/8 of their slots,
   rounded up (13 of the 14 of the test builds' two groups), which always
   leaves one free. */
inline uint32_t index_grow_at(uint32_t groups)
{
    uint32_t slots = groups * GROUP_SLOTS;
    return slots - slots / 8;
}

/* The most entries an index holds: its groups are filled at most half as
   full as they grow at. */
const uint32_t INDEX_MAX_COUNT =
    (MAX_GROUPS * GROUP_SLOTS - MAX_GROUPS * GROUP_SLOTS / 8) / 2;

/* A chain this long, met when a new key is linked into it, makes the
   table build its index. */
#ifdef KOVANE_TEST_HOOKS
enum { INDEX_CHAIN_TRIGGER = 3 }; /* small tests and fuzz inputs reach it */
#else
enum { INDEX_CHAIN_TRIGGER = 8 };
#endif

/* A new key placed more than this many groups past its home group fills
   the groups again under a fresh seed. Among 10^6 keys of each of four
   prefixed shapes the farthest any landed was 6 groups past its home
   (crafted_bench, 64-bit and 32-bit builds alike). */
enum { INDEX_RUN_BOUND_DEFAULT = 32 };
#ifdef KOVANE_TEST_HOOKS
extern uint32_t index_run_bound; /* INDEX_RUN_BOUND; tests lower it */
extern uint32_t index_max_count; /* INDEX_MAX_COUNT; tests lower it */
#define INDEX_RUN_BOUND index_run_bound
#define INDEX_COUNT_LIMIT index_max_count
#else
#define INDEX_RUN_BOUND INDEX_RUN_BOUND_DEFAULT
#define INDEX_COUNT_LIMIT INDEX_MAX_COUNT
#endif

/* The hash that places key's slot, under the index's seed. */
inline uint32_t index_hash(const key_index *ix, const RXSTRING *key)
{
    return seeded_hash((const unsigned char *)key->strptr, key->strlength,
                       &ix->seed);
}

/* A key's tag: the top byte of its hash, but never 0 (a free slot's) or 1;
   and its overflow bit, from the tag. Neither comes from the bits that
   choose a home group (below 2^24 groups). */
inline unsigned tag_of(uint32_t h)
{
    unsigned t = h >> 24;
    return t < 2 ? t + 2 : t;
}

inline unsigned overflow_bit_of_tag(unsigned tag) { return 1u << (tag & 7); }

inline unsigned overflow_bit_of(uint32_t h) { return overflow_bit_of_tag(tag_of(h)); }

#ifdef ENTRY_KNOWS_LINK
/* The most groups whose home groups a slot alone tells; past them the
   groups double by a fill from the chains, as in 32-bit builds. */
const uint32_t KEPT_HASH_GROUPS_MAX = 1u << 20;
#ifdef KOVANE_TEST_HOOKS
extern uint32_t index_kept_groups; /* KEPT_HASH_GROUPS_MAX; tests lower it */
#define KEPT_HASH_GROUPS index_kept_groups
#else
#define KEPT_HASH_GROUPS KEPT_HASH_GROUPS_MAX
#endif

/* An entry's address is below 2^48 and a multiple of 16: the word keeps
   the hash's bits 0 to 15 above it and bits 16 to 19 in the low four. */
const uintptr_t ENTRY_ADDRESS_BITS = 0x0000FFFFFFFFFFF0u;

inline uintptr_t slot_word(const hash_entry *e, uint32_t h)
{
    return (uintptr_t)e | (uintptr_t)(h & 0xFFFF) << 48 | (h >> 16 & 0xF);
}

inline hash_entry *word_entry(uintptr_t w) { return (hash_entry *)(w & ENTRY_ADDRESS_BITS); }

/* Whether an entry's address leaves those bits to the hash: every 64-bit
   system kovane runs on gives programs addresses below 2^47, and its
   heap's blocks are aligned to 16 bytes. */
inline bool entry_fits(const hash_entry *e)
{
    return ((uintptr_t)e & ~ENTRY_ADDRESS_BITS) == 0;
}

/* Bits 0 to 19 of the hash of the key whose slot word is w. */
inline uint32_t word_hash_bits(uintptr_t w)
{
    return (uint32_t)(w >> 48) | (uint32_t)(w & 0xF) << 16;
}

/* Whether slot word w may be that of a key whose hash is h. */
inline bool word_keeps(uintptr_t w, uint32_t h) { return word_hash_bits(w) == (h & 0xFFFFF); }
#else
#define KEPT_HASH_GROUPS 0u

inline uintptr_t slot_word(const hash_entry *e, uint32_t) { return (uintptr_t)e; }
inline hash_entry *word_entry(uintptr_t w) { return (hash_entry *)w; }
inline bool entry_fits(const hash_entry *) { return true; }
inline bool word_keeps(uintptr_t, uint32_t) { return true; }
#endif

/* The slots of a group whose tag equals tag, a bit for each, in which
   lowest_match finds a slot and m &= m - 1 drops it; the first slot it
   finds always matches. Where SSE2 is there, one compare of the 8 bytes
   gives exactly the slots that match; elsewhere the arithmetic of two
   32-bit words, which every target has, may add slots whose entries do
   not match the key. */
#if defined(__SSE2__)
typedef uint32_t group_bits;

inline group_bits group_match(const index_group *g, unsigned tag)
{
    __m128i word = _mm_loadl_epi64((const __m128i *)(const void *)g->tag);
    __m128i same = _mm_cmpeq_epi8(word, _mm_set1_epi8((char)tag));
    return (uint32_t)_mm_movemask_epi8(same) & ((1u << GROUP_SLOTS) - 1);
}

inline unsigned lowest_match(group_bits m) { return (unsigned)__builtin_ctz(m); }
#else
/* Slot i's bit is bit 8i for slots 0 to 3 and bit 8(i - 4) + 4 for slots
   4 to 6: each word's bytes' high bits, shifted apart. */
typedef uint32_t group_bits;

/* The high bit of each byte of x that is zero, and perhaps of some byte
   of value 1 above one that is: a borrow starts only at a zero byte, so
   the lowest bit set is always a zero byte, and with no zero byte none is
   set. Tags are never 0 or 1 (tag_of), so such a byte is an occupied slot
   whose tag differs from the one sought, which the caller's check of its
   entry turns down. */
inline uint32_t zero_bytes(uint32_t x)
{
    return (x - 0x01010101u) & ~x & 0x80808080u;
}

inline group_bits group_match(const index_group *g, unsigned tag)
{
    uint32_t want = 0x01010101u * tag;
    return zero_bytes(load32(g->tag) ^ want) >> 7 |
           (zero_bytes(load32(g->tag + 4) ^ want) & 0x00808080u) >> 3;
}

inline unsigned lowest_match(group_bits m)
{
#if defined(__GNUC__)
    unsigned b = (unsigned)__builtin_ctz(m);
#else
    unsigned b = 0;
    for (; !(m & 1); m >>= 1)
        ++b;
#endif
    return (b >> 3) + (b & 4);
}
#endif

inline uint32_t slot_number(uint32_t group, unsigned place)
{
    return group << 3 | place;
}

inline hash_entry *slot_entry(const key_index *ix, uint32_t slot)
{
    return word_entry(ix->groups[slot >> 3].word[slot & 7]);
}

/* The entry of group g that holds key (n bytes at k), whose tag is tag;
   its place goes to *place. NULL when none does. */
KOVANE_ALWAYS_INLINE hash_entry *group_search(const index_group *g, unsigned tag,
                                const unsigned char *k, size_t n,
                                unsigned *place)
{
    for (group_bits m = group_match(g, tag); m; m &= m - 1) {
        unsigned i = lowest_match(m);
        hash_entry *e = word_entry(g->word[i]);
        if (e->key.strlength == n && same_bytes(key_bytes(e), k, n)) {
            *place = i;
            return e;
        }
    }
    return NULL;
}

/* The search past a key's home group, out of line: most keys are found,
   or found absent, in their home group. */
uint32_t index_probe_on(const key_index *ix, const RXSTRING *key, uint32_t h);

/* The entry that holds key, whose index_hash is h, and its slot; NULL and
   NO_SLOT when the key is absent. The groups are visited at 1, 2, 3, ...
   groups' distance from the last, which reaches every group of a
   power-of-two count; a search ends at the first group that has no
   overflow mark for the key, or when it has been through every group. */
inline hash_entry *index_search(const key_index *ix, const RXSTRING *key,
                                uint32_t h, uint32_t *slot)
{
    uint32_t g = h & ix->group_mask;
    const index_group *grp = &ix->groups[g];
    unsigned place;
    hash_entry *e = group_search(grp, tag_of(h), (const unsigned char *)key->strptr,
                                 key->strlength, &place);
    if (e) {
        *slot = slot_number(g, place);
        return e;
    }
    *slot = NO_SLOT;
    if (KOVANE_LIKELY(!(grp->overflow & overflow_bit_of(h))))
        return NULL;
    *slot = index_probe_on(ix, key, h);
    return *slot == NO_SLOT ? NULL : slot_entry(ix, *slot);
}

/* The entry of a working index that holds key, or NULL: index_search
   out of line, for keys past 16 bytes, whose hash is a call that would
   otherwise make every search save registers around it. */
hash_entry *index_find(const key_index *ix, const RXSTRING *key);

/* The slot, on the search for hash h, whose entry is e or, with next_of,
   whose entry's next is e; NO_SLOT when there is none. Without next_of
   e is compared, never read: the search tells whether e is an entry of
   the table at all. */
inline uint32_t slot_on_search(const key_index *ix, uint32_t h,
                               const hash_entry *e, bool next_of)
{
    uint32_t g = h & ix->group_mask;
    unsigned tag = tag_of(h);
    for (uint32_t step = 1;; ++step) {
        const index_group *grp = &ix->groups[g];
        for (group_bits m = group_match(grp, tag); m; m &= m - 1) {
            uintptr_t w = grp->word[lowest_match(m)];
            if (word_keeps(w, h) && (next_of ? word_entry(w)->next : word_entry(w)) == e)
                return slot_number(g, lowest_match(m));
        }
        if (!(grp->overflow & overflow_bit_of_tag(tag)) || step > ix->group_mask)
            return NO_SLOT;
        g = (g + step) & ix->group_mask;
    }
}

/* Fills a new, all-zero header ix with the entries of the chains whose
   TABLE_BUCKETS heads are `heads`, under a fresh seed. Never fails:
   without the memory for its arrays the index is set aside. */
void index_build(hash_entry *const *heads, key_index *ix);

/* After the table (chain heads `heads`) linked a new entry e at the head
   of its chain: records it, growing the index as needed, or rebuilds a
   set-aside index when its time has come. When the index was working at
   the search, h is e's index_hash. Never fails: when memory runs short
   the index is set aside and the chains serve. */
void index_linked(hash_entry *const *heads, key_index *ix, hash_entry *e,
                  uint32_t h);

/* The slot of entry e, which must be in the table; ix must be working. */
uint32_t index_slot_of(const key_index *ix, const hash_entry *e);

/* The walk's cursor for the entry just before e in walk order, or NULL
   when e comes first, in the table whose chain heads are `heads`; ix must
   be working. */
RXSTRING *index_walk_before(hash_entry *const *heads, const key_index *ix,
                            const hash_entry *e);

/* Forgets the entry of slot `at` before the table (chain heads `heads`)
   unlinks it from its chain. Returns the entry just before it in its chain, NULL when it is
   the chain's head. When before is not NULL it receives the walk's cursor
   for the entry that comes just before it in walk order (NULL when it was
   the first). */
hash_entry *index_unlink(hash_entry *const *heads, key_index *ix, uint32_t at,
                         RXSTRING **before);

/* A walk of a table with at least WALK_AHEAD_FROM entries sends scouts
   ahead of it. Below that the entries (about 1 MB of them at 16,384, a
   common second-level cache) mostly stay in the cache, and a walk was
   measured no faster with them. */
#ifdef KOVANE_TEST_HOOKS
enum { WALK_AHEAD_FROM = 4 }; /* every test walk uses it */
#else
enum { WALK_AHEAD_FROM = 16384 };
#endif

/* Called by the walk step that produces entry n after entry `from` (NULL
   for a walk's first step) in the table whose chain heads are `heads`;
   ix must be working. Only asks the cache for entries further on and
   remembers where its scouts got to: a hint that changes no result,
   whatever was set or dropped between steps. */
void index_walk_ahead(key_index *ix, hash_entry *const *heads,
                      const hash_entry *from, const hash_entry *n);

/* Every chain's waypoints, anew, from the chains as they stand. */
void waypoints_fill(hash_entry *const *heads, key_index *ix);

/* After e, whose index hash is h, was linked at the head of the chain
   whose waypoints are w: e may become one. */
void waypoint_linked(chain_waypoints *w, hash_entry *e, uint32_t h);

/* Sends the walk's scouts home: none stands on an entry. */
inline void index_scouts_recall(key_index *ix)
{
    for (int i = 0; i < WALK_SCOUTS; ++i)
        ix->scout[i] = NULL;
    ix->walk_at = NULL;
    ix->scout_wait = 0;
}

/* Frees the index's arrays; the header is the table's to free. */
void index_release(key_index *ix);

#endif /* KOVANE_INDEX_H */
