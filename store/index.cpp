/*
 * index.cpp - building, growing, keeping, reseeding and releasing a
 * table's lookup index (index.h). It is built when a new key is linked
 * into a chain that has grown to INDEX_CHAIN_TRIGGER entries, and from
 * then on follows every key that is linked or unlinked. Only sets
 * allocate for it or move its slots: lookups, walks and drops never build,
 * grow or reseed it. When memory for it cannot be had, it is set aside
 * (its arrays freed, the header kept to count entries) and the chains
 * serve; the next attempt waits until the count has doubled, so a table
 * short of memory never repeats O(N) work on every set. A reseed, too, is
 * O(N) and waits for the count to double again. Nothing here ever makes an
 * operation fail or changes what it returns. A walk step of a large table
 * writes only the header's look-ahead (index_walk_ahead), whose links are
 * live or none: the unlink of a link it names starts it again there.
 */
#include "compat.h"

#include "index.h"

#include "alloc.h"

#include <string.h>

#ifdef KOVANE_TEST_HOOKS
enum { MIN_SLOTS = 8, MIN_LINKS = 4 }; /* growth within a few keys */
uint32_t index_run_bound = 384;
uint32_t index_max_count = INDEX_MAX_COUNT;
#else
enum { MIN_SLOTS = 2048, MIN_LINKS = 1024 }; /* no growth before ~1,500 keys */
#endif

/* Puts an entry into the first free slot of its probe run; returns how
   far past its home slot it went. */
static uint32_t slot_put(index_slot *slots, uint32_t mask, uint32_t h,
                         uint32_t link, hash_entry *e)
{
    uint32_t i = h & mask;
    while (slots[i].entry)
        i = (i + 1) & mask;
    slots[i].hash = h;
    slots[i].link = link;
    slots[i].entry = e;
    return (i - h) & mask;
}

/* Frees slot `at`, moving later slots of its run back into the hole when
   their probe starts at or before it, so that no probe is cut short and no
   tombstone is needed. */
static void slot_free(key_index *ix, uint32_t at)
{
    uint32_t mask = ix->mask;
    for (uint32_t j = (at + 1) & mask; ix->slots[j].entry; j = (j + 1) & mask) {
        uint32_t home = ix->slots[j].hash & mask;
        if (((j - home) & mask) >= ((j - at) & mask)) {
            ix->slots[at] = ix->slots[j];
            at = j;
        }
    }
    ix->slots[at].entry = NULL;
}

static KOVANE_ALWAYS_INLINE hash_entry *find(const key_index *ix,
                                             const RXSTRING *key)
{
    return ix->slots[index_probe(ix, key, index_hash(ix, key))].entry;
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
    uint32_t i = index_hash(ix, &e->key) & ix->mask;
    while (ix->slots[i].entry != e)
        i = (i + 1) & ix->mask;
    return i;
}

/* A link for a new entry, growing the array when none is free; NO_LINK
   when it cannot grow. */
static uint32_t link_take(key_index *ix)
{
    uint32_t l = ix->free_link;
    if (l != NO_LINK) {
        ix->free_link = ix->links[l].older;
        return l;
    }
    if (ix->link_used == ix->link_cap) {
        if (ix->link_cap >= MAX_LINKS)
            return NO_LINK;
        uint32_t cap = ix->link_cap * 2;
        void *grown = mem_realloc(ix->links, (size_t)cap * sizeof(chain_link));
        if (!grown)
            return NO_LINK;
        ix->links = (chain_link *)grown;
        ix->link_cap = cap;
    }
    return ix->link_used++;
}

/* Mirrors linking e at the head of its chain. */
static void link_push(key_index *ix, hash_entry *e, uint32_t l)
{
    uint32_t b = (uint32_t)e->bucket, head = ix->newest[b];
#ifdef ENTRY_KNOWS_LINK
    e->link = l;
#endif
    ix->links[l].entry = e;
    ix->links[l].newer = NO_LINK;
    ix->links[l].older = head;
    if (head != NO_LINK)
        ix->links[head].newer = l;
    else
        ix->oldest[b] = l;
    ix->newest[b] = l;
}

/* Mirrors unlinking e, whose link is l, from its chain; returns the entry
   just before it in the chain, NULL when it was the head. */
static hash_entry *link_pop(key_index *ix, hash_entry *e, uint32_t l)
{
    uint32_t b = (uint32_t)e->bucket;
    chain_link *cl = &ix->links[l];
    hash_entry *newer = NULL;
#ifdef ENTRY_KNOWS_LINK
    // A walk standing on e goes on from the entry before it; one whose
    // look-ahead stood on e starts its look-ahead again.
    if (l == ix->walk_at)
        ix->walk_at = cl->newer;
    else if (l == ix->walk_ahead)
        ix->walk_at = ix->walk_ahead = NO_LINK;
    for (int i = 0; i < WALK_SCOUTS; ++i)
        if (ix->scout[i] == l)
            ix->scout[i] = NO_LINK; // a scout stops where an entry went
#endif
    if (cl->newer != NO_LINK) {
        newer = ix->links[cl->newer].entry;
        ix->links[cl->newer].older = cl->older;
    } else {
        ix->newest[b] = cl->older;
    }
    if (cl->older != NO_LINK)
        ix->links[cl->older].newer = cl->newer;
    else
        ix->oldest[b] = cl->newer;
    cl->entry = NULL;
    cl->older = ix->free_link;
    ix->free_link = l;
    return newer;
}

static uint32_t power_of_two_at_least(uint32_t n, uint32_t floor)
{
    uint32_t c = floor;
    while (c < n)
        c *= 2;
    return c;
}

/* Frees the arrays and leaves the chains to serve until the count has
   doubled or, past what an index can hold, fallen back to half of that. */
static void set_aside(key_index *ix)
{
    mem_free(ix->slots);
    mem_free(ix->links);
    ix->slots = NULL;
    ix->links = NULL;
    ix->mask = ix->link_cap = ix->link_used = 0;
    ix->free_link = NO_LINK;
    ix->retry_at = ix->count < INDEX_COUNT_LIMIT / 2 ? 2 * ix->count + 1 : NO_LINK;
}

/* Puts every entry of the table into the all-free slot array. */
static void slots_fill(key_index *ix)
{
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        for (uint32_t l = ix->newest[b]; l != NO_LINK; l = ix->links[l].older) {
            hash_entry *e = ix->links[l].entry;
            slot_put(ix->slots, ix->mask, index_hash(ix, &e->key), l, e);
        }
}

/* Sends the walk's scouts home: none stands on a link. */
static void scouts_recall(key_index *ix)
{
    for (int i = 0; i < WALK_SCOUTS; ++i)
        ix->scout[i] = NO_LINK;
}

/* Mirrors the chains in the link array, from link 0 on. */
static void links_fill(hash_entry *const *heads, key_index *ix)
{
    ix->link_used = 0;
    ix->free_link = NO_LINK;
    ix->walk_at = ix->walk_ahead = NO_LINK;
    scouts_recall(ix);
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b) {
        ix->newest[b] = NO_LINK;
        uint32_t newer = NO_LINK;
        for (hash_entry *e = heads[b]; e; e = e->next) {
            uint32_t l = ix->link_used++;
            chain_link link = {e, newer, NO_LINK};
            ix->links[l] = link;
#ifdef ENTRY_KNOWS_LINK
            e->link = l;
#endif
            if (newer != NO_LINK)
                ix->links[newer].older = l;
            else
                ix->newest[b] = l;
            newer = l;
        }
        ix->oldest[b] = newer;
    }
}

/* Allocates the arrays for ix->count entries and fills them from the
   chains, or sets the index aside when the memory cannot be had. */
static void index_fill(hash_entry *const *heads, key_index *ix)
{
    if (ix->count >= INDEX_COUNT_LIMIT) {
        set_aside(ix);
        return;
    }
    uint32_t slots = power_of_two_at_least(2 * ix->count, MIN_SLOTS);
    uint32_t links = power_of_two_at_least(ix->count + ix->count / 2, MIN_LINKS);
    ix->slots = (index_slot *)mem_zalloc((size_t)slots * sizeof(index_slot));
    ix->links = (chain_link *)mem_alloc((size_t)links * sizeof(chain_link));
    if (!ix->slots || !ix->links) {
        set_aside(ix);
        return;
    }
    ix->mask = slots - 1;
    ix->link_cap = links;
    links_fill(heads, ix);
    slots_fill(ix);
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

/* Doubles the slot array; false when the memory cannot be had. */
static bool slots_grow(key_index *ix)
{
    uint32_t slots = ix->mask + 1;
    if (slots >= MAX_SLOTS)
        return false;
    index_slot *grown =
        (index_slot *)mem_zalloc((size_t)slots * 2 * sizeof(index_slot));
    if (!grown)
        return false;
    for (uint32_t i = 0; i < slots; ++i)
        if (ix->slots[i].entry)
            slot_put(grown, 2 * slots - 1, ix->slots[i].hash, ix->slots[i].link,
                     ix->slots[i].entry);
    mem_free(ix->slots);
    ix->slots = grown;
    ix->mask = 2 * slots - 1;
    return true;
}

/* Places every slot again under a fresh seed, in the same array: keys
   that crowd one run under one seed spread under another. */
static void slots_reseed(key_index *ix)
{
    ix->seed = hash_seed_fresh();
    memset(ix->slots, 0, (size_t)(ix->mask + 1) * sizeof(index_slot));
    slots_fill(ix);
    ++ix->reseeds;
    ix->reseed_at = ix->count <= NO_LINK / 2 ? 2 * ix->count : NO_LINK;
}

/* Records a new entry whose free slot is `at`; false when memory for the
   index ran out. The slot array doubles past 3/4 full; when it cannot,
   filling goes on up to 7/8. Returns through run how far past its home
   slot the entry went. */
static bool index_add(key_index *ix, hash_entry *e, uint32_t h, uint32_t at,
                      uint32_t *run)
{
    uint32_t slots = ix->mask + 1;
    uint32_t l = link_take(ix);
    if (l == NO_LINK)
        return false;
    if (ix->count > slots / 4 * 3) {
        if (slots_grow(ix))
            at = NO_LINK;
        else if (ix->count > slots - slots / 8)
            return false;
    }
    link_push(ix, e, l);
    if (at == NO_LINK) {
        *run = slot_put(ix->slots, ix->mask, h, l, e);
    } else {
        index_slot slot = {h, l, e};
        ix->slots[at] = slot;
        *run = (at - h) & ix->mask;
    }
    return true;
}

void index_linked(hash_entry *const *heads, key_index *ix, hash_entry *e,
                  uint32_t h, uint32_t at)
{
    ++ix->count;
    if (!ix->slots) {
        // Too large when set aside: wait for the count to halve.
        bool shrunk = ix->retry_at == NO_LINK && ix->count <= INDEX_COUNT_LIMIT / 2;
        if (ix->count >= ix->retry_at || shrunk)
            index_fill(heads, ix);
        return;
    }
    uint32_t run = 0;
    if (!index_add(ix, e, h, at, &run))
        set_aside(ix);
    else if (run > INDEX_RUN_BOUND && ix->count >= ix->reseed_at)
        slots_reseed(ix);
}

/* The walk's cursor for the entry before the one of link l, in bucket b. */
static RXSTRING *link_walk_before(const key_index *ix, uint32_t l, uint32_t b)
{
    uint32_t newer = ix->links[l].newer;
    if (newer != NO_LINK)
        return &ix->links[newer].entry->key;
    // First of its chain: the walk came from the last entry of the nearest
    // non-empty chain below.
    for (uint32_t i = b; i-- > 0;)
        if (ix->oldest[i] != NO_LINK)
            return &ix->links[ix->oldest[i]].entry->key;
    return NULL;
}

RXSTRING *index_walk_before(const key_index *ix, const hash_entry *e)
{
    uint32_t l = ix->slots[index_slot_of(ix, e)].link;
    return link_walk_before(ix, l, (uint32_t)e->bucket);
}

hash_entry *index_unlink(key_index *ix, uint32_t at, RXSTRING **before)
{
    hash_entry *e = ix->slots[at].entry;
    uint32_t l = ix->slots[at].link;
    if (before)
        *before = link_walk_before(ix, l, (uint32_t)e->bucket);
    hash_entry *newer = link_pop(ix, e, l);
    slot_free(ix, at);
    --ix->count;
    return newer;
}

#ifdef ENTRY_KNOWS_LINK
/* The link after l in walk order, given l's bucket (which follows the
   link into the next non-empty chain); NO_LINK past the last. */
static uint32_t link_after(const key_index *ix, uint32_t l, uint32_t *bucket)
{
    uint32_t older = ix->links[l].older;
    if (older != NO_LINK)
        return older;
    for (uint32_t b = *bucket + 1; b < TABLE_BUCKETS; ++b)
        if (ix->newest[b] != NO_LINK) {
            *bucket = b;
            return ix->newest[b];
        }
    return NO_LINK;
}

/* Moves one scout, in turn, one link down its chain, asking for the entry
   it leaves; an idle one is first sent to the next chain past the last
   one sent to, no further than WALK_SCOUTS chains past the walk's. A
   scout moves every WALK_SCOUTS steps, so that the link it reads has
   that many steps to arrive: the scouts' links are read side by side,
   not one after another, which is what lets a walk of a large table go
   faster than its memory's latency. */
static void scouts_step(key_index *ix, uint32_t walk_bucket)
{
    uint32_t i = ix->scout_turn++ % WALK_SCOUTS, l = ix->scout[i];
    while (l == NO_LINK && ix->scouted + 1 < TABLE_BUCKETS &&
           ix->scouted < walk_bucket + 2 * WALK_SCOUTS) {
        ++ix->scouted;
        l = ix->newest[ix->scouted];
    }
    if (l == NO_LINK)
        return;
    const chain_link *cl = &ix->links[l];
    KOVANE_PREFETCH(cl->entry);
    ix->scout[i] = cl->older;
}

void index_walk_ahead(key_index *ix, const hash_entry *from,
                      const hash_entry *n)
{
    // Two links a step while the gap builds up, one once it is there.
    // The links are read one after another: a step that starts again
    // reads one, so that walks taking turns on one table, which start
    // again at every step, wait on no more than that.
    uint32_t ahead = ix->walk_ahead, bucket = ix->walk_bucket;
    uint32_t gap = ix->walk_gap, reads = 2;
    if (!from || from->link != ix->walk_at) {
        ahead = n->link;
        bucket = (uint32_t)n->bucket;
        gap = 0;
        reads = 1;
        scouts_recall(ix);
        ix->scouted = bucket;
    } else if (gap > 0) {
        --gap;
    }
    scouts_step(ix, (uint32_t)n->bucket);
    for (; reads > 0 && gap < WALK_AHEAD && ahead != NO_LINK; --reads, ++gap)
        ahead = link_after(ix, ahead, &bucket);
    ix->walk_at = n->link;
    ix->walk_ahead = ahead;
    ix->walk_bucket = bucket;
    ix->walk_gap = gap;
    if (ahead != NO_LINK) {
        const char *e = (const char *)ix->links[ahead].entry;
        KOVANE_PREFETCH(e);
        KOVANE_PREFETCH(e + sizeof(hash_entry) - 1);
    }
}
#endif

void index_release(key_index *ix)
{
    mem_free(ix->slots);
    mem_free(ix->links);
    ix->slots = NULL;
    ix->links = NULL;
}
