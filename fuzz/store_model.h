/*
 * store_model.h - what both fuzz targets predict about a table beyond its
 * keys and values. Here live: the heap seam's failure rule, replayed, so
 * that a model knows which allocation an armed failure hits; the length of
 * every chain; and a mirror of the table's lookup index (store/index.h).
 * From the mirror follow the allocations a set makes for the index (build,
 * growth, set-aside, rebuild), in the store's order and with their sizes,
 * and the blocks and bytes the index holds. None of them ever changes what
 * an operation returns: the models only add them to what they expect of
 * the seam. The sizes of a new index's arrays are asked of the store at
 * start-up (store_probe.h); the rest follows from the mirror's state
 * before each set, so a wrong step shows at once in the attempts made.
 * Also here: the O(1) check of a table's index header against its mirror,
 * made after every operation, the O(N) check that a working index agrees
 * with the chains, made now and then, and the check that a side table
 * holds only the reserved keys.
 */
#ifndef KOVANE_FUZZ_STORE_MODEL_H
#define KOVANE_FUZZ_STORE_MODEL_H

#include "check.h"
#include "store_probe.h"
#include "table.h"

#include <map>
#include <string>
#include <vector>

/* The bucket rule, written out from its definition: (2h + byte) mod 1013. */
inline uint32_t rule_bucket(const std::string &k)
{
    uint32_t h = 0;
    for (unsigned char c : k)
        h = (2 * h + c) % TABLE_BUCKETS;
    return h;
}

/* Walk order between two keys of a model, whose entries count when they
   were linked: ascending bucket, then the key linked last first. */
template <class Entry>
bool walks_before(const std::string &a, const Entry &ea, const std::string &b,
                  const Entry &eb)
{
    uint32_t ba = rule_bucket(a), bb = rule_bucket(b);
    return ba != bb ? ba < bb : ea.linked > eb.linked;
}

/* The key the walk must produce after `from` (NULL: from the start). */
template <class Keys>
FUZZ_UNTRACED const std::string *walk_successor(const Keys &keys,
                                                const std::string *from)
{
    const std::string *best = nullptr;
    const typename Keys::mapped_type *best_e = nullptr;
    const typename Keys::mapped_type *from_e = from ? &keys.at(*from) : nullptr;
    for (const auto &kv : keys) {
        if (from && !walks_before(*from, *from_e, kv.first, kv.second))
            continue;
        if (!best || walks_before(kv.first, kv.second, *best, *best_e)) {
            best = &kv.first;
            best_e = &kv.second;
        }
    }
    return best;
}

/* The key the walk produces just before `of`, NULL when `of` is first. */
template <class Keys>
FUZZ_UNTRACED const std::string *walk_predecessor(const Keys &keys,
                                                  const std::string &of)
{
    const std::string *best = nullptr;
    const typename Keys::mapped_type *best_e = nullptr, &of_e = keys.at(of);
    for (const auto &kv : keys) {
        if (!walks_before(kv.first, kv.second, of, of_e))
            continue;
        if (!best || walks_before(*best, *best_e, kv.first, kv.second)) {
            best = &kv.first;
            best_e = &kv.second;
        }
    }
    return best;
}

/* The seam's failure rule, replayed: which attempt of an operation fails. */
struct alloc_oracle {
    long nth = 0;
    bool sticky = false;
    long attempts = 0;
    bool fails()
    {
        long n = ++attempts;
        return nth > 0 && (sticky ? n >= nth : n == nth);
    }
};

/* Blocks and bytes held on the seam. */
struct heap_use {
    long blocks = 0;
    long long bytes = 0;
    void add(long long n, long count = 1)
    {
        blocks += count;
        bytes += n;
    }
    void add(const heap_use &h) { add(h.bytes, h.blocks); }
    void remove(const heap_use &h) { add(-h.bytes, -h.blocks); }
};

/* Entries per chain: a new key builds the index when its chain has grown
   long, and only the chain's length decides. */
struct chain_lengths {
    std::map<uint32_t, uint32_t> of;
    uint32_t add(uint32_t bucket) { return ++of[bucket]; }
    void remove(uint32_t bucket)
    {
        if (--of[bucket] == 0)
            of.erase(bucket);
    }
};

/* What the table's index header must hold. */
struct index_mirror {
    bool present = false;  // the header is stored under "kovane_ix"
    bool working = false;  // its arrays are there (slots not NULL)
    uint32_t count = 0;    // entries, counted while set aside too
    uint32_t slots = 0;    // while working: slot count, links allocated
    uint32_t link_cap = 0; // and links ever handed out
    uint32_t link_used = 0;
    uint32_t retry_at = 0; // while set aside: count that builds again
};

/* The store's array size for n: its floor doubled until it reaches n. */
inline uint32_t size_for(uint32_t n, uint32_t floor)
{
    uint32_t c = floor;
    while (c < n)
        c *= 2;
    return c;
}

/* Memory ran short: the arrays go, and the next try waits until the count
   has doubled, or past half of what an index holds, until it has fallen
   back to that half (retry_at NO_LINK). */
inline void index_set_aside(index_mirror &ix)
{
    ix.working = false;
    ix.slots = ix.link_cap = ix.link_used = 0;
    ix.retry_at = ix.count < INDEX_COUNT_LIMIT / 2 ? 2 * ix.count + 1 : NO_LINK;
}

/* The arrays for ix.count entries, twice as many slots and half again as
   many links: both are asked for before either is checked. */
inline void index_fill(index_mirror &ix, alloc_oracle &o, index_floor f)
{
    if (ix.count >= INDEX_COUNT_LIMIT) { // too large: nothing is asked for
        index_set_aside(ix);
        return;
    }
    bool slots_had = !o.fails();
    bool links_had = !o.fails();
    if (!slots_had || !links_had) {
        index_set_aside(ix);
        return;
    }
    ix.working = true;
    ix.slots = size_for(2 * ix.count, f.slots);
    ix.link_cap = size_for(ix.count + ix.count / 2, f.links);
    ix.link_used = ix.count;
}

/* The header first: the side table when there is none, the "kovane_ix"
   entry, its value buffer. A failure there leaves no index, and no side
   table made for it; the next long chain tries again. */
inline void index_build(index_mirror &ix, alloc_oracle &o, bool &has_side,
                        uint32_t entries, index_floor f)
{
    if (!has_side && o.fails())
        return;
    if (o.fails() || o.fails())
        return;
    has_side = true;
    ix.present = true;
    ix.count = entries;
    index_fill(ix, o, f);
}

/* A new entry in a working index (count already holds it); false when it
   is to be set aside. Its link is a freed one if any, else the next of the
   link array, which doubles (one realloc) when all are handed out. Then,
   past 3/4 full, the slot array doubles; when it cannot, filling goes on
   up to 7/8. (With power-of-two floors the two doublings never fall on
   the same key, so their order shows only in the store's code.) */
inline bool index_add(index_mirror &ix, alloc_oracle &o)
{
    bool freed_link = ix.link_used > ix.count - 1;
    if (!freed_link && ix.link_used == ix.link_cap) {
        if (o.fails())
            return false;
        ix.link_cap *= 2;
    }
    if (!freed_link)
        ++ix.link_used;
    if (ix.count > ix.slots / 4 * 3) {
        if (!o.fails())
            ix.slots *= 2;
        else if (ix.count > ix.slots - ix.slots / 8)
            return false;
    }
    return true;
}

/* After a new key was linked into a chain now chain_len long, in a table
   of `entries` entries: what the index does, allocation by allocation. */
inline void index_linked(index_mirror &ix, alloc_oracle &o, bool &has_side,
                         uint32_t chain_len, uint32_t entries, index_floor f)
{
    if (!ix.present) {
        if (chain_len >= (uint32_t)INDEX_CHAIN_TRIGGER)
            index_build(ix, o, has_side, entries, f);
        return;
    }
    ++ix.count;
    if (!ix.working) {
        bool shrunk = ix.retry_at == NO_LINK && ix.count <= INDEX_COUNT_LIMIT / 2;
        if (ix.count >= ix.retry_at || shrunk)
            index_fill(ix, o, f);
        return;
    }
    if (!index_add(ix, o))
        index_set_aside(ix);
}

/* After an entry was removed: its link is freed, nothing allocated. */
inline void index_unlinked(index_mirror &ix)
{
    if (ix.present)
        --ix.count;
}

/* What the index holds on the seam; its side table is counted apart. */
inline heap_use index_heap(const index_mirror &ix)
{
    heap_use h;
    if (!ix.present)
        return h;
    h.add(sizeof(hash_entry) + KEY_INDEX.strlength); // the side-table entry
    h.add(sizeof(key_index));                        // its value: the header
    if (ix.working) {
        h.add((long long)ix.slots * sizeof(index_slot));
        h.add((long long)ix.link_cap * sizeof(chain_link));
    }
    return h;
}

/* The table's index header says what the mirror says. O(1). */
inline void check_index_state(const hash_table *t, const index_mirror &m)
{
    const key_index *ix = index_of(t);
    FUZZ_CHECK((ix != nullptr) == m.present,
               std::string("index presence, model ") + (m.present ? "has" : "none"));
    if (!ix)
        return;
    const RXSTRING *v = side_get(const_cast<hash_table *>(t), &KEY_INDEX);
    FUZZ_CHECK(v && v->strlength == sizeof(key_index), "index header length");
    FUZZ_CHECK(ix->count == m.count, "index count " + std::to_string(ix->count) +
                                         ", model " + std::to_string(m.count));
    FUZZ_CHECK((ix->slots != nullptr) == m.working,
               std::string("index ") + (m.working ? "set aside" : "working") +
                   ", model not");
    FUZZ_CHECK((ix->links != nullptr) == m.working, "index links presence");
    std::string state = "index slots " + std::to_string(ix->mask + 1) +
                        ", links " + std::to_string(ix->link_cap) + "/" +
                        std::to_string(ix->link_used) + ", model " +
                        std::to_string(m.slots) + ", " +
                        std::to_string(m.link_cap) + "/" +
                        std::to_string(m.link_used);
    if (m.working)
        FUZZ_CHECK(ix->mask + 1 == m.slots && ix->link_cap == m.link_cap &&
                       ix->link_used == m.link_used,
                   state);
    else
        FUZZ_CHECK(ix->retry_at == m.retry_at,
                   "index retry at " + std::to_string(ix->retry_at) +
                       ", model " + std::to_string(m.retry_at));
}

/* Whether the index has changed shape (built, grown, set aside, built
   again) since `seen`: then its arrays were filled anew, and the O(N)
   agreement check is worth making. */
inline bool index_reshaped(const index_mirror &now, const index_mirror &seen)
{
    return now.present != seen.present || now.working != seen.working ||
           now.slots != seen.slots || now.link_cap != seen.link_cap;
}

/* An entry's key, printable, for a failed check's message. */
inline std::string entry_key(const hash_entry *e)
{
    return shown(std::string((const char *)key_bytes(e), e->key.strlength));
}

/* One chain against its mirror in the links: the same entries from newest
   to oldest, each found through its own slot. Marks the links it meets. */
FUZZ_UNTRACED inline size_t check_chain_links(const hash_table *t, const key_index *ix,
                                uint32_t b, std::vector<char> &seen)
{
    size_t n = 0;
    uint32_t l = ix->newest[b], newer = NO_LINK;
    for (const hash_entry *e = t->head[b]; e; e = e->next, ++n) {
        FUZZ_CHECK(l < ix->link_used && !seen[l],
                   "chain " + std::to_string(b) + " link of " + entry_key(e));
        seen[l] = 1;
        const chain_link &cl = ix->links[l];
        FUZZ_CHECK(cl.entry == e && cl.newer == newer,
                   "links do not mirror chain " + std::to_string(b) + " at " +
                       entry_key(e));
        // The probe may name the free slot where an absent key would go.
        uint32_t h = index_hash(ix, &e->key), at = index_probe(ix, &e->key, h);
        FUZZ_CHECK(at <= ix->mask && ix->slots[at].entry == e &&
                       ix->slots[at].link == l && ix->slots[at].hash == h,
                   "index does not find " + entry_key(e));
        newer = l;
        l = cl.older;
    }
    FUZZ_CHECK(l == NO_LINK && ix->oldest[b] == newer,
               "ends of chain " + std::to_string(b) + " in the links");
    return n;
}

/* A table's index agrees with its chains: count is the number of entries;
   while working every entry is reached through its slot and its link, the
   links mirror each chain, no other slot is taken (one at least is free),
   and the free links are exactly the others handed out. O(N + slots). */
FUZZ_UNTRACED inline void check_index_agrees(const hash_table *t)
{
    const key_index *ix = index_of(t);
    if (!ix)
        return;
    size_t n = 0;
    if (!ix->slots) {
        for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
            for (const hash_entry *e = t->head[b]; e; e = e->next)
                ++n;
        FUZZ_CHECK(ix->count == n, "index count " + std::to_string(ix->count) +
                                       ", entries " + std::to_string(n));
        return;
    }
    std::vector<char> seen(ix->link_used);
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        n += check_chain_links(t, ix, b, seen);
    FUZZ_CHECK(ix->count == n, "index count " + std::to_string(ix->count) +
                                   ", entries " + std::to_string(n));
    size_t taken = 0;
    for (uint32_t i = 0; i <= ix->mask; ++i)
        taken += ix->slots[i].entry != nullptr;
    FUZZ_CHECK(taken == n && taken <= ix->mask,
               "index slots taken " + std::to_string(taken) + " of " +
                   std::to_string(ix->mask + 1) + ", entries " + std::to_string(n));
    size_t freed = 0;
    for (uint32_t l = ix->free_link; l != NO_LINK; l = ix->links[l].older, ++freed) {
        // A link met twice would be a cycle: the walk stops there.
        FUZZ_CHECK(l < ix->link_used && !seen[l],
                   "free link list broken at " + std::to_string(l));
        seen[l] = 1;
    }
    FUZZ_CHECK(freed + n == ix->link_used, "free links " + std::to_string(freed) +
                                               " + entries != links used");
}

/* The side table holds only reserved keys, each once: exactly the ones
   asked for. */
FUZZ_UNTRACED inline void check_side_keys(const hash_table *t, bool dflt, bool position,
                            bool index)
{
    if (!t->side)
        return;
    const RXSTRING *reserved[] = {&KEY_DEFAULT, &KEY_POSITION, &KEY_INDEX};
    bool want[] = {dflt, position, index}, found[] = {false, false, false};
    RXSTRING *k = nullptr, *v = nullptr;
    for (RXSTRING *cur = nullptr; kovane_iterate(t->side, cur, &k, &v); cur = k) {
        int i = 0;
        while (i < 3 && !same_key(k, reserved[i]))
            ++i;
        std::string key = k->strlength ? std::string(k->strptr, k->strlength) : "";
        FUZZ_CHECK(i < 3 && !found[i], "side table holds " + shown(key));
        found[i] = true;
    }
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(found[i] == want[i],
                   "side table " + std::string(found[i] ? "holds " : "misses ") +
                       shown(std::string(reserved[i]->strptr, reserved[i]->strlength)));
}

#endif
