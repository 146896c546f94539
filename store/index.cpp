/*
 * index.cpp - building, growing, keeping, reseeding and releasing a
 * table's lookup index (index.h). It is built when a new key is linked
 * into a chain that has grown to INDEX_CHAIN_TRIGGER entries, and from
 * then on follows every key that is linked or unlinked. Only sets
 * allocate for it or fill its groups: lookups, walks and drops never
 * build, grow or reseed it. Every fill places all entries again from the
 * chains, which are the truth, so a fill also sets every entry's newer
 * slot and every chain's last entry; a fill that does not double the
 * groups (a reseed, or renewing the overflow marks once the budget is
 * spent) reuses the same array and allocates nothing. Whether a set
 * allocates depends on the count alone: the groups double when the count
 * passes 7/8 of their slots. When memory for them cannot be had, the
 * index is set aside (its groups freed, the header kept to count entries)
 * and the chains serve; the next attempt waits until the count has
 * doubled, so a table short of memory never repeats O(N) work on every
 * set. A reseed, too, waits for the count to double again. Nothing here
 * ever makes an operation fail or changes what it returns. A walk step
 * of a large table writes only the header's scouts (index_walk_ahead),
 * which stand on live entries: the unlink of one moves its scout on.
 */
#include "compat.h"

#include "index.h"

#include "alloc.h"

#include <string.h>

#ifdef KOVANE_TEST_HOOKS
enum { MIN_GROUPS = 2 }; /* growth within a few keys */
uint32_t index_run_bound = INDEX_RUN_BOUND_DEFAULT;
uint32_t index_max_count = INDEX_MAX_COUNT;
#else
enum { MIN_GROUPS = 256 }; /* no growth before ~1,500 keys */
#endif

/* Chains a fill goes down side by side, so that the entries it reads
   next are asked for while it places others. */
enum { FILL_LANES = 16 };

/* The walk's scouts: two move at each step, in turn, and none is sent to
   a chain more than SCOUT_WINDOW chains past the walk's, so that what
   they bring is still in the cache when the walk gets there. Measured at
   10^5 to 3 x 10^6 keys against 8 to 32 scouts, 1 to 4 moves and windows
   of 4 to 16 chains. */
enum { SCOUT_MOVES = 2, SCOUT_WINDOW = 8 };

/* Slots a drop may leave marked before the marks are renewed: up to
   15/16 of the slots taken or passed over. */
static uint32_t budget_ceiling(uint32_t groups)
{
    uint32_t slots = groups * GROUP_SLOTS;
    return slots - slots / 16;
}

static uint32_t group_count(const key_index *ix) { return ix->group_mask + 1; }

/* Puts e, whose hash is h, into the first free slot of its search, marking
   the full groups it passes; returns the slot and, through passed, how
   many groups it passed. */
static uint32_t slot_put(index_group *groups, uint32_t mask, uint32_t h,
                         hash_entry *e, uint32_t *passed)
{
    unsigned bit = overflow_bit_of(h);
    uint32_t g = h & mask;
    for (uint32_t step = 1;; ++step) {
        index_group *grp = &groups[g];
        group_bits free_slots = group_match(grp, 0);
        if (free_slots) {
            unsigned i = lowest_match(free_slots);
            grp->tag[i] = (unsigned char)tag_of(h);
            grp->entry[i] = e;
            *passed = step - 1;
            return slot_number(g, i);
        }
        grp->overflow = (unsigned char)(grp->overflow | bit);
        g = (g + step) & mask;
    }
}

/* The slot of the entry just before e in its chain (NO_SLOT for a head),
   and setting it; s is e's slot, or NO_SLOT when the caller does not know
   it (an entry that has room for it needs none). */
static uint32_t newer_slot(const key_index *ix, const hash_entry *e,
                           uint32_t s)
{
#ifdef ENTRY_KNOWS_LINK
    (void)ix, (void)s;
    return e->newer_slot;
#else
    if (s == NO_SLOT)
        s = index_slot_of(ix, e);
    return ix->groups[s >> 3].newer[s & 7];
#endif
}

static void set_newer_slot(key_index *ix, hash_entry *e, uint32_t s,
                           uint32_t newer)
{
#ifdef ENTRY_KNOWS_LINK
    (void)ix, (void)s;
    e->newer_slot = newer;
#else
    if (s == NO_SLOT)
        s = index_slot_of(ix, e);
    ix->groups[s >> 3].newer[s & 7] = newer;
#endif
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

static KOVANE_ALWAYS_INLINE hash_entry *find(const key_index *ix,
                                             const RXSTRING *key)
{
    uint32_t slot;
    return index_search(ix, key, index_hash(ix, key), &slot);
}

/* Keys past 16 bytes: their hash is a call, which would otherwise make
   every search save registers around it. */
static KOVANE_NOINLINE hash_entry *find_long(const key_index *ix,
                                             const RXSTRING *key)
{
    return find(ix, key);
}

hash_entry *index_find(const key_index *ix, const RXSTRING *key)
{
    if (key->strlength > 16)
        return find_long(ix, key);
    return find(ix, key);
}

uint32_t index_slot_of(const key_index *ix, const hash_entry *e)
{
    uint32_t h = index_hash(ix, &e->key), g = h & ix->group_mask;
    unsigned tag = tag_of(h);
    for (uint32_t step = 1;; ++step) {
        const index_group *grp = &ix->groups[g];
        for (group_bits m = group_match(grp, tag); m; m &= m - 1)
            if (grp->entry[lowest_match(m)] == e)
                return slot_number(g, lowest_match(m));
        g = (g + step) & ix->group_mask;
    }
}

/* Sends the walk's scouts home: none stands on an entry. */
static void scouts_recall(key_index *ix)
{
    for (int i = 0; i < WALK_SCOUTS; ++i)
        ix->scout[i] = NULL;
    ix->walk_at = NULL;
}

/* Places one entry of a fill: e follows the entry placed at slot newer in
   its chain b (NO_SLOT when e is its head); returns e's slot. */
static uint32_t fill_one(key_index *ix, hash_entry *e, uint32_t h,
                         uint32_t newer, uint32_t b, uint32_t *longest)
{
    uint32_t passed;
    uint32_t s = slot_put(ix->groups, ix->group_mask, h, e, &passed);
    if (passed > *longest)
        *longest = passed;
    set_newer_slot(ix, e, s, newer);
#ifndef ENTRY_KNOWS_LINK
    if (newer == NO_SLOT)
        ix->head_slot[b] = s;
#endif
    if (!e->next)
        ix->oldest[b] = e;
    return s;
}

/* One chain of a fill: the entry whose hash is known and whose home group
   was asked for (ready, NULL when none), the next one, asked for too, and
   the slot of the last one placed. */
struct fill_lane {
    hash_entry *ready, *next;
    uint32_t ready_hash, newer;
};

/* Fills chains first to first + lanes - 1 into the groups, going down
   them side by side: each round places, in every chain not yet done, the
   entry hashed the round before, then hashes the next and asks for its
   home group and the entry after it. Every read and write of a round has
   had a round to arrive. */
static void fill_lanes(hash_entry *const *heads, key_index *ix, uint32_t first,
                       uint32_t lanes, uint32_t *longest)
{
    fill_lane lane[FILL_LANES];
    for (uint32_t j = 0; j < lanes; ++j) {
        fill_lane blank = {NULL, heads[first + j], 0, NO_SLOT};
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
            if (l->ready)
                l->newer = fill_one(ix, l->ready, l->ready_hash, l->newer,
                                    first + j, longest);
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
}

/* Places every entry of the table into the all-free groups and renews
   the budget; returns how many groups the farthest-placed entry passed. */
static uint32_t groups_fill(hash_entry *const *heads, key_index *ix)
{
    uint32_t longest = 0;
    for (uint32_t b = 0; b < TABLE_BUCKETS; b += FILL_LANES) {
        uint32_t left = TABLE_BUCKETS - b, lanes = FILL_LANES;
        fill_lanes(heads, ix, b, left < lanes ? left : lanes, &longest);
    }
    ix->budget = budget_ceiling(group_count(ix)) - ix->count;
    scouts_recall(ix);
    return longest;
}

/* Empties the groups and fills them again, in the same array. */
static uint32_t groups_refill(hash_entry *const *heads, key_index *ix)
{
    memset(ix->groups, 0, (size_t)group_count(ix) * sizeof(index_group));
    return groups_fill(heads, ix);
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
    ix->group_mask = 0;
    scouts_recall(ix);
    ix->retry_at = ix->count < INDEX_COUNT_LIMIT / 2 ? 2 * ix->count + 1 : INDEX_NEVER;
}

/* Gives the index `groups` new groups, all free, in place of its own;
   false, with the index as it was, when the memory cannot be had. */
static bool groups_take(key_index *ix, uint32_t groups)
{
    index_group *fresh = (index_group *)mem_zalloc_aligned(
        (size_t)groups * sizeof(index_group), sizeof(index_group));
    if (!fresh)
        return false;
    mem_free_aligned(ix->groups, sizeof(index_group));
    ix->groups = fresh;
    ix->group_mask = groups - 1;
    return true;
}

/* Allocates the groups for ix->count entries and fills them from the
   chains, or sets the index aside when the memory cannot be had. */
static void index_fill(hash_entry *const *heads, key_index *ix)
{
    if (ix->count >= INDEX_COUNT_LIMIT || !groups_take(ix, groups_for(ix->count))) {
        set_aside(ix);
        return;
    }
    groups_fill(heads, ix);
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

/* Fills the groups again under a fresh seed: keys that crowd one search
   under one seed spread under another. */
static void groups_reseed(hash_entry *const *heads, key_index *ix)
{
    ix->seed = hash_seed_fresh();
    groups_refill(heads, ix);
    ++ix->reseeds;
    ix->reseed_at = ix->count <= INDEX_NEVER / 2 ? 2 * ix->count : INDEX_NEVER;
}

/* Records e, new at the head of its chain, in the groups; returns how
   many groups it passed. */
static uint32_t index_add(key_index *ix, hash_entry *e, uint32_t h)
{
    uint32_t passed, b = (uint32_t)e->bucket;
    uint32_t s = slot_put(ix->groups, ix->group_mask, h, e, &passed);
    set_newer_slot(ix, e, s, NO_SLOT);
    if (e->next) {
#ifdef ENTRY_KNOWS_LINK
        set_newer_slot(ix, e->next, NO_SLOT, s);
#else
        set_newer_slot(ix, e->next, ix->head_slot[b], s);
#endif
    } else {
        ix->oldest[b] = e;
    }
#ifndef ENTRY_KNOWS_LINK
    ix->head_slot[b] = s;
#endif
    --ix->budget;
    return passed;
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
    uint32_t passed;
    if (ix->count > index_grow_at(group_count(ix))) {
        // The groups double, and every entry is placed anew, e with them.
        if (group_count(ix) >= MAX_GROUPS || !groups_take(ix, 2 * group_count(ix))) {
            set_aside(ix);
            return;
        }
        passed = groups_fill(heads, ix);
    } else if (ix->budget == 0) {
        // Drops left too many stale marks: placing every entry again, e
        // with them, leaves only the marks of the keys there now.
        passed = groups_refill(heads, ix);
        ++ix->renewals;
    } else {
        passed = index_add(ix, e, h);
    }
    if (passed > INDEX_RUN_BOUND && ix->count >= ix->reseed_at)
        groups_reseed(heads, ix);
}

/* The walk's cursor for the entry before chain b's head: the last entry of
   the nearest non-empty chain below, or NULL when there is none. */
static RXSTRING *before_chain(const key_index *ix, uint32_t b)
{
    for (uint32_t i = b; i-- > 0;)
        if (ix->oldest[i])
            return &ix->oldest[i]->key;
    return NULL;
}

RXSTRING *index_walk_before(const key_index *ix, const hash_entry *e)
{
    uint32_t newer = newer_slot(ix, e, NO_SLOT);
    if (newer != NO_SLOT)
        return &slot_entry(ix, newer)->key;
    return before_chain(ix, (uint32_t)e->bucket);
}

/* Frees slot s. Its group's budget share comes back only when no key
   searched past the group: a marked group's mark outlives the key. */
static void slot_free(key_index *ix, uint32_t s)
{
    index_group *grp = &ix->groups[s >> 3];
    grp->tag[s & 7] = 0;
    grp->entry[s & 7] = NULL;
    if (!grp->overflow)
        ++ix->budget;
}

/* Mirrors unlinking e (slot s), whose newer entry's slot is newer, from
   chain b: the entry after it takes newer as its own, or newer becomes
   the chain's last. */
static void chain_forget(key_index *ix, hash_entry *e, uint32_t newer, uint32_t b)
{
    hash_entry *older = e->next;
    if (!older) {
        ix->oldest[b] = newer == NO_SLOT ? NULL : slot_entry(ix, newer);
        return;
    }
#ifdef ENTRY_KNOWS_LINK
    set_newer_slot(ix, older, NO_SLOT, newer);
#else
    uint32_t older_slot = index_slot_of(ix, older);
    set_newer_slot(ix, older, older_slot, newer);
    if (newer == NO_SLOT)
        ix->head_slot[b] = older_slot;
#endif
}

/* Before e goes: a scout standing on it goes on down its chain, and a
   walk standing on it goes on from the entry before it in the chain,
   where its caller moves it (or starts again, when e was the head). */
static void scouts_forget(key_index *ix, const hash_entry *e,
                          const hash_entry *newer)
{
    for (int i = 0; i < WALK_SCOUTS; ++i)
        if (ix->scout[i] == e)
            ix->scout[i] = e->next;
    if (ix->walk_at == e) {
        if (newer)
            ix->walk_at = newer;
        else
            scouts_recall(ix);
    }
}

hash_entry *index_unlink(key_index *ix, uint32_t at, RXSTRING **before)
{
    hash_entry *e = slot_entry(ix, at);
    uint32_t b = (uint32_t)e->bucket, newer = newer_slot(ix, e, at);
    hash_entry *newer_entry = newer == NO_SLOT ? NULL : slot_entry(ix, newer);
    if (before)
        *before = newer_entry ? &newer_entry->key : before_chain(ix, b);
#ifndef ENTRY_KNOWS_LINK
    if (!e->next && newer == NO_SLOT)
        ix->head_slot[b] = NO_SLOT;
#endif
    chain_forget(ix, e, newer, b);
    if (ix->walk_at)
        scouts_forget(ix, e, newer_entry);
    slot_free(ix, at);
    --ix->count;
    return newer_entry;
}

/* Moves one scout, in turn, one entry down its chain, asking for the
   entry it moves to; an idle one is first sent to the next chain past the
   last one sent to, within the window. A scout moves every WALK_SCOUTS /
   SCOUT_MOVES steps, so that the entry it asked for has that many steps
   to arrive: the scouts' entries are read side by side, not one after
   another, which is what lets a walk of a large table go faster than its
   memory's latency. */
static void scouts_step(key_index *ix, hash_entry *const *heads,
                        uint32_t walk_bucket)
{
    uint32_t i = ix->scout_turn++ % WALK_SCOUTS;
    hash_entry *e = ix->scout[i];
    if (e) {
        e = e->next;
    } else {
        while (!e && ix->scouted + 1 < TABLE_BUCKETS &&
               ix->scouted < walk_bucket + SCOUT_WINDOW)
            e = heads[++ix->scouted];
    }
    ix->scout[i] = e;
    if (e) {
        KOVANE_PREFETCH(e);
        KOVANE_PREFETCH((const char *)e + sizeof(hash_entry) - 1);
    }
}

void index_walk_ahead(key_index *ix, hash_entry *const *heads,
                      const hash_entry *from, const hash_entry *n)
{
    // A step that does not go on from the last one starts the scouts
    // again at n's chain: walks taking turns on one table wait on no
    // more than that.
    if (!from || from != ix->walk_at) {
        scouts_recall(ix);
        ix->scouted = (uint32_t)n->bucket;
    }
    ix->walk_at = n;
    for (int i = 0; i < SCOUT_MOVES; ++i)
        scouts_step(ix, heads, (uint32_t)n->bucket);
}

void index_release(key_index *ix)
{
    mem_free_aligned(ix->groups, sizeof(index_group));
    ix->groups = NULL;
}
