/*
 * index.cpp - building, searching, growing, renewing, reseeding and
 * releasing a table's lookup index (index.h); unlinks and the walk's scouts
 * are in index_chain.cpp. The index is built when a new key is linked into
 * a chain that has grown to INDEX_CHAIN_TRIGGER entries, and from then on
 * follows every key that is linked or unlinked. Only sets allocate for it
 * or place its slots anew: lookups, walks and drops never build, grow or
 * reseed it. A fill from the chains (a build, a reseed, and in 32-bit
 * builds a doubling or a renewal) places every entry again and sets what
 * each keeps of its predecessor and every chain's last entry; a 64-bit
 * doubling moves the slots by the hash bits they keep and a 64-bit renewal
 * of the overflow marks sets them again where the slots are, and neither
 * reads an entry. From WAYPOINT_GROUPS groups the block also holds every
 * chain's waypoints: a doubling carries them over, and they are filled from
 * the chains when the groups first reach that many and after every fill
 * under a fresh seed. Whether a set allocates depends on the count alone:
 * one block when the index is built, one when the count passes 7/8 of the
 * slots and the groups double; renewals and reseeds reuse the block. When
 * memory cannot be had, or an entry's address leaves no room for hash bits,
 * the index is set aside (its groups freed, the header kept to count
 * entries) and the chains serve; the next attempt waits until the count has
 * doubled, so a table short of memory never repeats O(N) work on every set.
 * A reseed, too, waits for the count to double again. Nothing here ever
 * makes an operation fail or changes what it returns.
 */
#include "compat.h"

#include "index.h"

#include "alloc.h"

#include <string.h>

#ifdef KOVANE_TEST_HOOKS
enum { MIN_GROUPS = 2 }; /* growth within a few keys */
uint32_t index_run_bound = INDEX_RUN_BOUND_DEFAULT;
uint32_t index_max_count = INDEX_MAX_COUNT;
#ifdef ENTRY_KNOWS_LINK
uint32_t index_kept_groups = KEPT_HASH_GROUPS_MAX;
#endif
#else
enum { MIN_GROUPS = 256 }; /* no growth before ~1,500 keys */
#endif

/* Slots a drop may leave marked before the marks are renewed: up to
   15/16 of the slots taken or passed over. */
static uint32_t budget_ceiling(uint32_t groups)
{
    uint32_t slots = groups * GROUP_SLOTS;
    return slots - slots / 16;
}

static uint32_t group_count(const key_index *ix) { return ix->group_mask + 1; }

/* Puts the slot word and tag of a key whose hash is h (or, moving a slot,
   whose hash's kept bits are h) into the first free slot of its search,
   marking the full groups it passes; returns the slot and, through
   passed, how many groups it passed. */
static uint32_t slot_put(index_group *groups, uint32_t mask, uint32_t h,
                         unsigned tag, uintptr_t word, uint32_t *passed)
{
    unsigned bit = overflow_bit_of_tag(tag);
    uint32_t g = h & mask;
    for (uint32_t step = 1;; ++step) {
        index_group *grp = &groups[g];
        group_bits free_slots = group_match(grp, 0);
        if (free_slots) {
            unsigned i = lowest_match(free_slots);
            grp->tag[i] = (unsigned char)tag;
            grp->word[i] = word;
            *passed = step - 1;
            return slot_number(g, i);
        }
        grp->overflow = (unsigned char)(grp->overflow | bit);
        g = (g + step) & mask;
    }
}

uint32_t index_probe_on(const key_index *ix, const RXSTRING *key, uint32_t h)
{
    const unsigned char *k = (const unsigned char *)key->strptr;
    unsigned tag = tag_of(h), bit = overflow_bit_of(h), place;
    uint32_t g = h & ix->group_mask;
    for (uint32_t step = 1; step <= ix->group_mask; ++step) {
        g = (g + step) & ix->group_mask;
        const index_group *grp = &ix->groups[g];
        if (group_search(grp, tag, k, key->strlength, &place))
            return slot_number(g, place);
        if (!(grp->overflow & bit))
            break;
    }
    return NO_SLOT;
}

hash_entry *index_find(const key_index *ix, const RXSTRING *key)
{
    uint32_t slot;
    return index_search(ix, key, index_hash(ix, key), &slot);
}

uint32_t index_slot_of(const key_index *ix, const hash_entry *e)
{
    return slot_on_search(ix, index_hash(ix, &e->key), e, false);
}

/* Places one entry of a fill: e follows entry newer, whose hash is
   newer_hash, in its chain b (newer NULL when e is its head). */
static void fill_one(key_index *ix, hash_entry *e, uint32_t h,
                     hash_entry *newer, uint32_t newer_hash, uint32_t b,
                     uint32_t *longest)
{
    uint32_t passed;
    uint32_t s = slot_put(ix->groups, ix->group_mask, h, tag_of(h), slot_word(e, h),
                          &passed);
    if (passed > *longest)
        *longest = passed;
#ifdef ENTRY_KNOWS_LINK
    (void)newer;
    (void)s;
    e->newer_hash = newer_hash;
#else
    (void)newer_hash;
    ix->groups[s >> 3].newer[s & 7] = newer;
    if (!newer)
        ix->head_slot[b] = s;
#endif
    if (!e->next)
        ix->oldest[b] = e;
}

/* One chain of a fill: the entry whose hash is known and whose home group
   was asked for (ready, NULL when none), the next one, asked for too, and
   the last one placed and its hash. */
struct fill_lane {
    hash_entry *ready, *next, *newer;
    uint32_t ready_hash, newer_hash;
};

/* Fills chains first to first + lanes - 1 into the groups, going down
   them side by side: each round places, in every chain not yet done, the
   entry hashed the round before, then hashes the next and asks for its
   home group and the entry after it. Every read and write of a round has
   had a round to arrive. False when an entry cannot be kept (entry_fits). */
static bool fill_lanes(hash_entry *const *heads, key_index *ix, uint32_t first,
                       uint32_t lanes, uint32_t *longest)
{
    fill_lane lane[FILL_LANES];
    for (uint32_t j = 0; j < lanes; ++j) {
        fill_lane blank = {NULL, heads[first + j], NULL, 0, 0};
        lane[j] = blank;
        ix->oldest[first + j] = NULL;
#ifndef ENTRY_KNOWS_LINK
        ix->head_slot[first + j] = NO_SLOT;
#endif
    }
    for (bool more = true; more;) {
        more = false;
        for (uint32_t j = 0; j < lanes; ++j) {
            fill_lane *l = &lane[j];
            if (l->ready) {
                if (!entry_fits(l->ready))
                    return false;
                fill_one(ix, l->ready, l->ready_hash, l->newer, l->newer_hash,
                         first + j, longest);
                l->newer = l->ready;
                l->newer_hash = l->ready_hash;
            }
            l->ready = l->next;
            if (!l->ready)
                continue;
            l->ready_hash = index_hash(ix, &l->ready->key);
            KOVANE_PREFETCH(&ix->groups[l->ready_hash & ix->group_mask]);
            l->next = l->ready->next;
            KOVANE_PREFETCH(l->next);
            more = true;
        }
    }
    return true;
}

/* Places every entry of the table into the all-free groups and renews
   the budget; false when an entry cannot be kept (entry_fits). Through
   longest, how many groups the farthest-placed entry passed. */
static bool groups_fill(hash_entry *const *heads, key_index *ix, uint32_t *longest)
{
    *longest = 0;
    for (uint32_t b = 0; b < TABLE_BUCKETS; b += FILL_LANES) {
        uint32_t left = TABLE_BUCKETS - b, lanes = FILL_LANES;
        if (!fill_lanes(heads, ix, b, left < lanes ? left : lanes, longest))
            return false;
    }
    ix->budget = budget_ceiling(group_count(ix)) - ix->count;
    index_scouts_recall(ix);
    return true;
}

/* Empties the groups and fills them again, in the same array. */
static bool groups_refill(hash_entry *const *heads, key_index *ix, uint32_t *longest)
{
    memset(ix->groups, 0, (size_t)group_count(ix) * sizeof(index_group));
    return groups_fill(heads, ix, longest);
}

static uint32_t groups_for(uint32_t count)
{
    uint32_t g = MIN_GROUPS;
    while (index_grow_at(g) / 2 < count)
        g *= 2;
    return g;
}

/* Frees the groups and leaves the chains to serve until the count has
   doubled or, past what an index can hold, fallen back to half of that. */
static void set_aside(key_index *ix)
{
    mem_free_aligned(ix->groups, sizeof(index_group));
    ix->groups = NULL;
    ix->waypoints = NULL;
    ix->group_mask = 0;
    index_scouts_recall(ix);
    ix->retry_at = ix->count < INDEX_COUNT_LIMIT / 2 ? 2 * ix->count + 1 : INDEX_NEVER;
}

static index_group *groups_alloc(uint32_t groups)
{
    return (index_group *)mem_zalloc_aligned(index_block_bytes(groups),
                                             sizeof(index_group));
}

/* The index's groups become `fresh`, `groups` of them, with the
   waypoints it had when their hashes still hold (same_seed). */
static void groups_swap(key_index *ix, index_group *fresh, uint32_t groups,
                        bool same_seed)
{
    chain_waypoints *kept = ix->waypoints;
    ix->waypoints = groups >= WAYPOINT_GROUPS ? (chain_waypoints *)(fresh + groups) : NULL;
    if (kept && ix->waypoints && same_seed)
        memcpy(ix->waypoints, kept, TABLE_BUCKETS * sizeof(chain_waypoints));
    mem_free_aligned(ix->groups, sizeof(index_group));
    ix->groups = fresh;
    ix->group_mask = groups - 1;
}

/* Allocates the groups for ix->count entries and fills them from the
   chains, or sets the index aside when the memory cannot be had. */
static void index_fill(hash_entry *const *heads, key_index *ix)
{
    uint32_t groups = groups_for(ix->count), longest;
    index_group *fresh = ix->count >= INDEX_COUNT_LIMIT ? NULL : groups_alloc(groups);
    if (!fresh) {
        set_aside(ix);
        return;
    }
    groups_swap(ix, fresh, groups, false);
    if (!groups_fill(heads, ix, &longest))
        set_aside(ix);
    else if (ix->waypoints)
        waypoints_fill(heads, ix);
}

void index_build(hash_entry *const *heads, key_index *ix)
{
    ix->seed = hash_seed_fresh();
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        for (hash_entry *e = heads[b]; e; e = e->next)
            ++ix->count;
    ix->reseed_at = ix->count;
    index_fill(heads, ix);
}

#ifdef ENTRY_KNOWS_LINK
/* Moves every slot of the index into `fresh`, twice as many groups, by
   the hash bits each slot keeps: no entry is read, and the hashes the
   entries keep stay right. Returns how many groups the farthest-moved
   passed, and sets the budget for the slots moved. */
static uint32_t groups_move(key_index *ix, index_group *fresh)
{
    uint32_t mask = 2 * group_count(ix) - 1, longest = 0, moved = 0, passed;
    for (uint32_t g = 0; g < group_count(ix); ++g) {
        const index_group *grp = &ix->groups[g];
        for (unsigned i = 0; i < GROUP_SLOTS; ++i)
            if (grp->tag[i]) {
                slot_put(fresh, mask, word_hash_bits(grp->word[i]), grp->tag[i],
                         grp->word[i], &passed);
                longest = passed > longest ? passed : longest;
                ++moved;
            }
    }
    ix->budget = budget_ceiling(mask + 1) - moved;
    return longest;
}

/* Renews the overflow marks where the slots are: every mark cleared, then
   set again along the search of each key there, found from the hash bits
   its slot keeps. */
static void marks_renew(key_index *ix)
{
    uint32_t mask = ix->group_mask, taken = 0;
    for (uint32_t g = 0; g <= mask; ++g)
        ix->groups[g].overflow = 0;
    for (uint32_t g = 0; g <= mask; ++g)
        for (unsigned i = 0; i < GROUP_SLOTS; ++i) {
            if (!ix->groups[g].tag[i])
                continue;
            uint32_t x = word_hash_bits(ix->groups[g].word[i]) & mask;
            unsigned bit = overflow_bit_of_tag(ix->groups[g].tag[i]);
            for (uint32_t step = 1; x != g; x = (x + step) & mask, ++step)
                ix->groups[x].overflow = (unsigned char)(ix->groups[x].overflow | bit);
            ++taken;
        }
    ix->budget = budget_ceiling(mask + 1) - taken;
}
#endif

/* Doubles the groups. In 64-bit builds, up to KEPT_HASH_GROUPS, the slots
   move and e, new, is still to be placed (*moved true); else every entry,
   e with them, is placed again from the chains. False, the index to be
   set aside, when memory or an entry's address does not allow. */
static bool groups_double(hash_entry *const *heads, key_index *ix,
                          uint32_t *longest, bool *moved)
{
    uint32_t groups = 2 * group_count(ix);
    index_group *fresh = group_count(ix) >= MAX_GROUPS ? NULL : groups_alloc(groups);
    if (!fresh)
        return false;
    *moved = false;
    bool had_waypoints = ix->waypoints != NULL;
#ifdef ENTRY_KNOWS_LINK
    if (groups <= KEPT_HASH_GROUPS) {
        *longest = groups_move(ix, fresh);
        groups_swap(ix, fresh, groups, true);
        *moved = true;
    }
#endif
    if (!*moved) {
        groups_swap(ix, fresh, groups, true);
        if (!groups_fill(heads, ix, longest))
            return false;
    }
    if (ix->waypoints && !had_waypoints)
        waypoints_fill(heads, ix);
    return true;
}

/* Fills the groups again under a fresh seed: keys that crowd one search
   under one seed spread under another. */
static bool groups_reseed(hash_entry *const *heads, key_index *ix)
{
    uint32_t longest;
    ix->seed = hash_seed_fresh();
    ++ix->reseeds;
    ix->reseed_at = ix->count <= INDEX_NEVER / 2 ? 2 * ix->count : INDEX_NEVER;
    if (!groups_refill(heads, ix, &longest))
        return false;
    if (ix->waypoints) // their hashes were under the old seed
        waypoints_fill(heads, ix);
    return true;
}

/* Records e, new at the head of its chain, in the groups; false when its
   address cannot be kept. Through passed, how many groups it passed. */
static bool index_add(key_index *ix, hash_entry *e, uint32_t h, uint32_t *passed)
{
    if (!entry_fits(e))
        return false;
    uint32_t b = (uint32_t)e->bucket;
    uint32_t s = slot_put(ix->groups, ix->group_mask, h, tag_of(h), slot_word(e, h),
                          passed);
    hash_entry *older = e->next;
#ifdef ENTRY_KNOWS_LINK
    (void)s;
    if (older)
        older->newer_hash = h;
#else
    ix->groups[s >> 3].newer[s & 7] = NULL;
    if (older) {
        uint32_t o = ix->head_slot[b];
        ix->groups[o >> 3].newer[o & 7] = e;
    }
    ix->head_slot[b] = s;
#endif
    if (!older)
        ix->oldest[b] = e;
    --ix->budget;
    return true;
}

/* The set of a new entry e (hash h) into a working index: false when the
   index is to be set aside. Through passed, the farthest any key placed
   went. */
static bool index_record(hash_entry *const *heads, key_index *ix, hash_entry *e,
                         uint32_t h, uint32_t *passed)
{
    bool moved = false;
    if (ix->count > index_grow_at(group_count(ix))) {
        uint32_t longest = 0;
        if (!groups_double(heads, ix, &longest, &moved))
            return false;
        *passed = longest;
        if (!moved)
            return true; // e was placed with the rest
        bool ok = index_add(ix, e, h, passed);
        *passed = longest > *passed ? longest : *passed;
        return ok;
    }
    if (ix->budget == 0) {
        // Drops left too many stale marks: only the marks of the keys
        // there now stay.
        ++ix->renewals;
#ifdef ENTRY_KNOWS_LINK
        if (group_count(ix) <= KEPT_HASH_GROUPS)
            marks_renew(ix);
        else
#endif
            return groups_refill(heads, ix, passed); // e placed with the rest
    }
    return index_add(ix, e, h, passed);
}

void index_linked(hash_entry *const *heads, key_index *ix, hash_entry *e,
                  uint32_t h)
{
    ++ix->count;
    if (!ix->groups) {
        // Too large when set aside: wait for the count to halve.
        bool shrunk = ix->retry_at == INDEX_NEVER && ix->count <= INDEX_COUNT_LIMIT / 2;
        if (ix->count >= ix->retry_at || shrunk)
            index_fill(heads, ix);
        return;
    }
    uint32_t passed = 0, reseeds = ix->reseeds;
    if (!index_record(heads, ix, e, h, &passed) ||
        (passed > INDEX_RUN_BOUND && ix->count >= ix->reseed_at &&
         !groups_reseed(heads, ix)))
        set_aside(ix);
    else if (ix->waypoints && ix->reseeds == reseeds) // h still e's hash
        waypoint_linked(&ix->waypoints[e->bucket], e, h);
}

void index_release(key_index *ix)
{
    mem_free_aligned(ix->groups, sizeof(index_group));
    ix->groups = NULL;
    ix->waypoints = NULL;
}
