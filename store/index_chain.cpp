/*
 * index_chain.cpp - what the index does for the chains rather than for
 * lookups: it finds the entry just before any entry in its chain (a
 * 64-bit entry keeps that entry's hash, whose search finds it; a 32-bit
 * group keeps each slot's predecessor), so that an entry is
 * unlinked, and the walk's predecessor found, without walking a chain;
 * it keeps each chain's waypoints and sends the walk's scouts ahead, down
 * the stretches between them. An unlink keeps every invariant of index.h:
 * the entry after the one that goes takes its predecessor, each chain's
 * last entry stays known, the slot is freed with the budget kept, and no
 * scout is left on the entry that goes. It leaves the waypoints alone: a
 * waypoint is read only once the index is seen to hold its entry.
 */
#include "compat.h"

#include "index.h"

/* The walk's scouts: two move at each step, in turn. Without waypoints
   each goes down a whole chain, CHAIN_SCOUTS of them, none more than
   SCOUT_WINDOW chains past the walk's (measured at 10^5 to 3 x 10^6 keys
   against 8 to 32 scouts, 1 to 4 moves and windows of 4 to 16 chains).
   With waypoints all WALK_SCOUTS go down stretches of a chain, and none
   is sent further than about WAYPOINT_WINDOW entries past the walk's
   chain, so that what they bring is still in a core's own cache when the
   walk gets there: at 10^6 and 10^7 keys 32 scouts with 2 moves and a
   window of 1,024 entries walked fastest, against 16 to 32 scouts, 1 to
   3 moves and windows up to 8,192 entries. */
enum {
    SCOUT_MOVES = 2,
    CHAIN_SCOUTS = 16,
    SCOUT_WINDOW = 8,
    WAYPOINT_WINDOW = 1024
};

#ifdef ENTRY_KNOWS_LINK
/* The entry just before e in its chain, e not its head: the search for
   the hash e keeps, for the entry whose next is e. */
static hash_entry *newer_kept(const key_index *ix, const hash_entry *e, uint32_t)
{
    return slot_entry(ix, slot_on_search(ix, e->newer_hash, e, true));
}
#else
/* The entry just before e (slot s, NO_SLOT when not known) in its chain,
   e not its head. */
static hash_entry *newer_kept(const key_index *ix, const hash_entry *e, uint32_t s)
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

/* The entry just before e in its chain, NULL when e, whose slot is at
   (NO_SLOT when not known), is its chain's head. */
static hash_entry *newer_of(hash_entry *const *heads, const key_index *ix,
                            const hash_entry *e, uint32_t at)
{
    return heads[e->bucket] == e ? NULL : newer_kept(ix, e, at);
}

RXSTRING *index_walk_before(hash_entry *const *heads, const key_index *ix,
                            const hash_entry *e)
{
    hash_entry *newer = newer_of(heads, ix, e, NO_SLOT);
    if (newer)
        return &newer->key;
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

/* Mirrors unlinking e from chain b, where the entry just before it is
   newer (NULL: e is the head): the entry after e takes that one as its
   own, or it becomes the chain's last. */
static void chain_forget(key_index *ix, hash_entry *e, hash_entry *newer, uint32_t b)
{
    hash_entry *older = e->next;
    if (!older) {
        ix->oldest[b] = newer;
#ifndef ENTRY_KNOWS_LINK
        if (!newer)
            ix->head_slot[b] = NO_SLOT;
#endif
        return;
    }
#ifdef ENTRY_KNOWS_LINK
    older->newer_hash = e->newer_hash; // meaningless, as it was, for a head
#else
    uint32_t o = index_slot_of(ix, older);
    ix->groups[o >> 3].newer[o & 7] = newer;
    if (!newer)
        ix->head_slot[b] = o;
#endif
}

/* Before e goes: a scout standing on it goes on down its chain, and a
   walk standing on it goes on from the entry before it in the chain,
   where its caller moves it (or starts again, when e was the head). */
static void scouts_forget(key_index *ix, const hash_entry *e,
                          const hash_entry *newer)
{
    for (int i = 0; i < WALK_SCOUTS; ++i) {
        if (ix->scout_stop[i] == e)
            ix->scout_stop[i] = e->next;
        if (ix->scout[i] == e)
            ix->scout[i] = e->next == ix->scout_stop[i] ? NULL : e->next;
    }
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
    uint32_t b = (uint32_t)e->bucket;
    hash_entry *newer = newer_of(heads, ix, e, at);
    if (before)
        *before = newer ? &newer->key : before_chain(ix, b);
    chain_forget(ix, e, newer, b);
    if (ix->walk_at)
        scouts_forget(ix, e, newer);
    slot_free(ix, at);
    --ix->count;
    return newer;
}

/* Waypoint spacing, in entries. */
static uint32_t waypoint_spacing(const chain_waypoints *w)
{
    return (uint32_t)1 << (w->shift + WAYPOINT_MIN_SHIFT);
}

/* Every other waypoint goes, the newest among those that stay, and the
   spacing doubles. */
static void waypoints_thin(chain_waypoints *w)
{
    for (unsigned i = 0; i < CHAIN_WAYPOINTS / 2; ++i) {
        w->at[i] = w->at[2 * i];
        w->hash[i] = w->hash[2 * i];
    }
    w->taken = CHAIN_WAYPOINTS / 2;
    if (w->shift + WAYPOINT_MIN_SHIFT < 31)
        ++w->shift;
}

void waypoints_fill(hash_entry *const *heads, key_index *ix)
{
    memset(ix->waypoints, 0, TABLE_BUCKETS * sizeof(chain_waypoints));
    for (uint32_t b = 0; b < TABLE_BUCKETS; b += FILL_LANES) {
        hash_entry *lane[FILL_LANES];
        uint32_t lanes = TABLE_BUCKETS - b, most = FILL_LANES;
        lanes = lanes < most ? lanes : most;
        uint32_t at[FILL_LANES] = {0};
        for (uint32_t j = 0; j < lanes; ++j)
            lane[j] = heads[b + j];
        for (bool more = true; more;) {
            more = false;
            for (uint32_t j = 0; j < lanes; ++j) {
                hash_entry *e = lane[j];
                if (!e)
                    continue;
                chain_waypoints *w = &ix->waypoints[b + j];
                if (w->taken == CHAIN_WAYPOINTS && at[j] % waypoint_spacing(w) == 0)
                    waypoints_thin(w);
                if (at[j]++ % waypoint_spacing(w) == 0) {
                    w->at[w->taken] = e;
                    w->hash[w->taken++] = index_hash(ix, &e->key);
                }
                lane[j] = e->next;
                KOVANE_PREFETCH(e->next);
                more = true;
            }
        }
    }
}

void waypoint_linked(chain_waypoints *w, hash_entry *e, uint32_t h)
{
    // A fill of the waypoints may have just recorded e.
    if (++w->since < waypoint_spacing(w) || (w->taken && w->at[0] == e))
        return;
    if (w->taken == CHAIN_WAYPOINTS)
        waypoints_thin(w);
    unsigned n = w->taken;
    memmove(&w->at[1], &w->at[0], n * sizeof w->at[0]);
    memmove(&w->hash[1], &w->hash[0], n * sizeof w->hash[0]);
    w->at[0] = e;
    w->hash[0] = h;
    w->taken = (unsigned char)(n + 1);
    w->since = 0;
}

static void waypoint_forget(chain_waypoints *w, unsigned k)
{
    unsigned after = w->taken - k - 1u;
    memmove(&w->at[k], &w->at[k + 1], after * sizeof w->at[0]);
    memmove(&w->hash[k], &w->hash[k + 1], after * sizeof w->hash[0]);
    --w->taken;
}

/* Chains past the walk's that scouts may be sent to: SCOUT_WINDOW, or
   with waypoints about WAYPOINT_WINDOW entries' worth, at least one. */
static uint32_t scout_window(const key_index *ix)
{
    if (!ix->waypoints)
        return SCOUT_WINDOW;
    uint32_t per_chain = ix->count / TABLE_BUCKETS + 1, chains = WAYPOINT_WINDOW / per_chain;
    if (chains > (uint32_t)SCOUT_WINDOW)
        return SCOUT_WINDOW;
    return chains < 1 ? 1 : chains;
}

/* The start of the next stretch to scout, from a chain's head or one of
   its waypoints, with where it ends (the next waypoint, or NULL); NULL
   when the next lies past the window, until the walk reaches the chain
   that scout_wait names. A waypoint whose entry has gone is forgotten. */
static KOVANE_NOINLINE hash_entry *stretch_next(key_index *ix, hash_entry *const *heads,
                                uint32_t walk_bucket, const hash_entry **stop)
{
    for (;;) {
        uint32_t b = ix->scouted, k = ix->scout_next;
        chain_waypoints *w = ix->waypoints ? &ix->waypoints[b] : NULL;
        hash_entry *e = NULL;
        if (k == 0) {
            e = heads[b];
        } else if (w && k <= w->taken) {
            e = w->at[k - 1];
            // Read only once the index is seen to hold it.
            if (slot_on_search(ix, w->hash[k - 1], e, false) == NO_SLOT) {
                waypoint_forget(w, k - 1);
                continue;
            }
        }
        if (e) {
            ix->scout_next = k + 1;
            if (e == heads[b] && k > 0)
                continue; // the head, already sent
            *stop = NULL;
            for (; w && k < w->taken && !*stop; ++k)
                if (w->at[k] != heads[b]) {
                    *stop = w->at[k];
                    // The next stretch's check, read while this one runs.
                    KOVANE_PREFETCH(&ix->groups[w->hash[k] & ix->group_mask]);
                }
            return e;
        }
        uint32_t window = scout_window(ix);
        if (b + 1 >= TABLE_BUCKETS || b + 1 > walk_bucket + window) {
            ix->scout_wait = b + 1 >= TABLE_BUCKETS ? INDEX_NEVER : b + 1 - window;
            return NULL;
        }
        ix->scouted = b + 1;
        ix->scout_next = 0;
    }
}

/* Moves one scout, in turn, one entry down its stretch, asking for the
   entry it moves to; one at its stretch's end, or behind the walk, is
   sent down the next stretch within the window. A scout moves every
   WALK_SCOUTS / SCOUT_MOVES steps, so that the entry it asked for has
   that many steps to arrive: the scouts' entries are read side by side,
   not one after another, which is what lets a walk of a large table go
   faster than its memory's latency. */
static void scouts_step(key_index *ix, hash_entry *const *heads,
                        uint32_t walk_bucket)
{
    uint32_t scouts = ix->waypoints ? (uint32_t)WALK_SCOUTS : (uint32_t)CHAIN_SCOUTS;
    uint32_t i = ix->scout_turn++ & (scouts - 1); // a power of two
    hash_entry *e = ix->scout[i];
    if (e) // read already: it was asked for when the scout got there
        e = (uint32_t)e->bucket < walk_bucket ? NULL : e->next;
    if (e == ix->scout_stop[i])
        e = NULL;
    if (!e && walk_bucket >= ix->scout_wait)
        e = stretch_next(ix, heads, walk_bucket, &ix->scout_stop[i]);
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
    // again after n: walks taking turns on one table wait on no more
    // than that. n's own chain is scouted only from its head, where its
    // waypoints all lie ahead.
    uint32_t b = (uint32_t)n->bucket;
    if (!from || from != ix->walk_at) {
        index_scouts_recall(ix);
        ix->scouted = b;
        ix->scout_next = 1;
        if (heads[b] != n && b + 1 < TABLE_BUCKETS) {
            ix->scouted = b + 1;
            ix->scout_next = 0;
        }
    } else if (ix->scouted < b) {
        ix->scouted = b; // the walk outran them
        ix->scout_next = heads[b] == n ? 1 : CHAIN_WAYPOINTS + 1;
        ix->scout_wait = 0;
    }
    ix->walk_at = n;
    for (int i = 0; i < SCOUT_MOVES; ++i)
        scouts_step(ix, heads, b);
}
