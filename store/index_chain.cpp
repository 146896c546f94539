/*
 * index_chain.cpp - what the index does for the chains rather than for
 * lookups: it finds the entry just before any entry in its chain (a
 * 64-bit entry keeps that entry's hash, whose search finds it; a 32-bit
 * group keeps each slot's predecessor's slot), so that an entry is
 * unlinked, and the walk's predecessor found, without walking a chain;
 * and it sends the walk's scouts ahead. An unlink keeps every invariant
 * of index.h: the entry after the one that goes takes its predecessor,
 * each chain's last entry stays known, the slot is freed with the budget
 * kept, and no scout is left on the entry that goes.
 */
#include "compat.h"

#include "index.h"

/* The walk's scouts: two move at each step, in turn, and none is sent to
   a chain more than SCOUT_WINDOW chains past the walk's, so that what
   they bring is still in the cache when the walk gets there. Measured at
   10^5 to 3 x 10^6 keys against 8 to 32 scouts, 1 to 4 moves and windows
   of 4 to 16 chains. */
enum { SCOUT_MOVES = 2, SCOUT_WINDOW = 8 };

#ifdef ENTRY_KNOWS_LINK
/* The slot of the entry just before e in its chain, e not its head: the
   search for the hash e keeps, for the entry whose next is e. */
static uint32_t newer_slot(const key_index *ix, const hash_entry *e, uint32_t)
{
    return slot_on_search(ix, e->newer_hash, e, true);
}
#else
/* The slot of the entry just before e (slot s, NO_SLOT when not known) in
   its chain, e not its head. */
static uint32_t newer_slot(const key_index *ix, const hash_entry *e, uint32_t s)
{
    if (s == NO_SLOT)
        s = index_slot_of(ix, e);
    return ix->groups[s >> 3].newer[s & 7];
}
#endif

/* The walk's cursor for the entry before chain b's head: the last entry of
   the nearest non-empty chain below, or NULL when there is none. */
static RXSTRING *before_chain(const key_index *ix, uint32_t b)
{
    for (uint32_t i = b; i-- > 0;)
        if (ix->oldest[i])
            return &ix->oldest[i]->key;
    return NULL;
}

/* The slot of the entry just before e in its chain, NO_SLOT when e, whose
   slot is at (NO_SLOT when not known), is its chain's head. */
static uint32_t newer_of(hash_entry *const *heads, const key_index *ix,
                         const hash_entry *e, uint32_t at)
{
    return heads[e->bucket] == e ? NO_SLOT : newer_slot(ix, e, at);
}

RXSTRING *index_walk_before(hash_entry *const *heads, const key_index *ix,
                            const hash_entry *e)
{
    uint32_t newer = newer_of(heads, ix, e, NO_SLOT);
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
    grp->word[s & 7] = 0;
    if (!grp->overflow)
        ++ix->budget;
}

/* Mirrors unlinking e from chain b, where the entry just before it is at
   slot newer (NO_SLOT: e is the head): the entry after e takes that one
   as its own, or it becomes the chain's last. */
static void chain_forget(key_index *ix, hash_entry *e, uint32_t newer, uint32_t b)
{
    hash_entry *older = e->next;
    if (!older) {
        ix->oldest[b] = newer == NO_SLOT ? NULL : slot_entry(ix, newer);
#ifndef ENTRY_KNOWS_LINK
        if (newer == NO_SLOT)
            ix->head_slot[b] = NO_SLOT;
#endif
        return;
    }
#ifdef ENTRY_KNOWS_LINK
    older->newer_hash = e->newer_hash; // meaningless, as it was, for a head
#else
    uint32_t o = index_slot_of(ix, older);
    ix->groups[o >> 3].newer[o & 7] = newer;
    if (newer == NO_SLOT)
        ix->head_slot[b] = o;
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
            index_scouts_recall(ix);
    }
}

hash_entry *index_unlink(hash_entry *const *heads, key_index *ix, uint32_t at,
                         RXSTRING **before)
{
    hash_entry *e = slot_entry(ix, at);
    uint32_t b = (uint32_t)e->bucket, newer = newer_of(heads, ix, e, at);
    hash_entry *newer_entry = newer == NO_SLOT ? NULL : slot_entry(ix, newer);
    if (before)
        *before = newer_entry ? &newer_entry->key : before_chain(ix, b);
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
        index_scouts_recall(ix);
        ix->scouted = (uint32_t)n->bucket;
    }
    ix->walk_at = n;
    for (int i = 0; i < SCOUT_MOVES; ++i)
        scouts_step(ix, heads, (uint32_t)n->bucket);
}

