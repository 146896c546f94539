/*
 * store_model.h - what both fuzz targets predict about a table beyond its
 * keys and values. Here live: the heap seam's failure rule, replayed, so
 * that a model knows which allocation an armed failure hits; the length of
 * every chain; and a mirror of the table's lookup index (store/index.h).
 * From the mirror follow the allocations a set makes for the index (build,
 * growth, set-aside, rebuild), in the store's order and with their sizes,
 * and the blocks and bytes the index holds. None of them ever changes what
 * an operation returns: the models only add them to what they expect of
 * the seam. The group count of the smallest index is asked of the store
 * at start-up (store_probe.h); the rest follows from the mirror's state
 * before each set, so a wrong step shows at once in the attempts made.
 * Reseeds, which depend on the seed, are learnt from the header and
 * checked against the rule that allows them.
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
#include <set>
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
    bool present = false;   // the header is stored under "kovane_ix"
    bool working = false;   // its groups are there (groups not NULL)
    uint32_t count = 0;     // entries, counted while set aside too
    uint32_t groups = 0;    // while working: the groups allocated
    uint32_t retry_at = 0;  // while set aside: count that builds again
    uint32_t reseed_at = 0; // count from which a long probe may reseed
    uint32_t reseeds = 0;   // reseeds seen so far
    uint32_t sets = 0;      // sets into it working since they were seen
};

/* The store's group count for n entries: its floor doubled until the
   groups, filled to 7/8 before they double, are at most half full. */
inline uint32_t groups_for(uint32_t n, uint32_t floor)
{
    uint32_t g = floor;
    while (index_grow_at(g) / 2 < n)
        g *= 2;
    return g;
}

/* Memory ran short: the groups go, and the next try waits until the count
   has doubled, or past half of what an index holds, until it has fallen
   back to that half (retry_at INDEX_NEVER). */
inline void index_set_aside(index_mirror &ix)
{
    ix.working = false;
    ix.groups = 0;
    ix.retry_at = ix.count < INDEX_COUNT_LIMIT / 2 ? 2 * ix.count + 1 : INDEX_NEVER;
}

/* The groups for ix.count entries, in one aligned block; too large an
   index asks for none. */
inline void index_fill(index_mirror &ix, alloc_oracle &o, uint32_t floor)
{
    if (ix.count >= INDEX_COUNT_LIMIT || o.fails()) {
        index_set_aside(ix);
        return;
    }
    ix.working = true;
    ix.groups = groups_for(ix.count, floor);
}

/* The header first: the side table when there is none, the "kovane_ix"
   entry, its value buffer. A failure there leaves no index, and no side
   table made for it; the next long chain tries again. The first reseed
   waits for a count of as many entries as the index was built for. */
inline void index_build(index_mirror &ix, alloc_oracle &o, bool &has_side,
                        uint32_t entries, uint32_t floor)
{
    if (!has_side && o.fails())
        return;
    if (o.fails() || o.fails())
        return;
    has_side = true;
    ix.present = true;
    ix.count = entries;
    ix.reseed_at = entries;
    index_fill(ix, o, floor);
}

/* A new entry in a working index (count already holds it); false when it
   is to be set aside. Past 7/8 of the slots the groups double, in one new
   block, unless they are as many as one block may hold. Any other set,
   one that renews the overflow marks or reseeds included, fills the
   groups it has and allocates nothing. */
inline bool index_add(index_mirror &ix, alloc_oracle &o)
{
    if (ix.count <= index_grow_at(ix.groups))
        return true;
    if (ix.groups >= MAX_GROUPS || o.fails())
        return false;
    ix.groups *= 2;
    return true;
}

/* After a new key was linked into a chain now chain_len long, in a table
   of `entries` entries: what the index does, allocation by allocation. */
inline void index_linked(index_mirror &ix, alloc_oracle &o, bool &has_side,
                         uint32_t chain_len, uint32_t entries, uint32_t floor)
{
    if (!ix.present) {
        if (chain_len >= (uint32_t)INDEX_CHAIN_TRIGGER)
            index_build(ix, o, has_side, entries, floor);
        return;
    }
    ++ix.count;
    if (!ix.working) {
        bool shrunk = ix.retry_at == INDEX_NEVER && ix.count <= INDEX_COUNT_LIMIT / 2;
        if (ix.count >= ix.retry_at || shrunk)
            index_fill(ix, o, floor);
        return;
    }
    ++ix.sets;
    if (!index_add(ix, o))
        index_set_aside(ix);
}

/* After an entry was removed: its slot is freed, nothing allocated. */
inline void index_unlinked(index_mirror &ix)
{
    if (ix.present)
        --ix.count;
}

/* The index's reseeds as its header counts them, after the sets the
   mirror has counted since it last looked. Whether a key lands far enough
   from home to reseed depends on the seed, so the mirror learns a reseed
   from the header; but only a set into a working index reseeds, at most
   once, when the count has reached reseed_at, and the next waits for
   twice the count. After several sets only the bound is known: each
   reseed at least doubled reseed_at. */
inline void index_reseeds_seen(index_mirror &m, const key_index *ix)
{
    uint32_t sets = m.sets;
    m.sets = 0;
    if (!ix || ix->reseeds == m.reseeds)
        return;
    std::string seen = "index reseeded " + std::to_string(ix->reseeds - m.reseeds) +
                       " times at count " + std::to_string(ix->count) + ", reseed at " +
                       std::to_string(m.reseed_at) + " then " +
                       std::to_string(ix->reseed_at) + ", after " +
                       std::to_string(sets) + " sets";
    FUZZ_CHECK(ix->reseeds > m.reseeds && ix->reseeds - m.reseeds <= sets, seen);
    uint32_t doubled = m.reseed_at <= INDEX_NEVER / 2 ? 2 * m.reseed_at : INDEX_NEVER;
    if (sets == 1) {
        FUZZ_CHECK(m.working && m.count >= m.reseed_at, seen);
        m.reseed_at = m.count <= INDEX_NEVER / 2 ? 2 * m.count : INDEX_NEVER;
    } else {
        FUZZ_CHECK(ix->reseed_at >= doubled, seen);
        m.reseed_at = ix->reseed_at;
    }
    m.reseeds = ix->reseeds;
}

/* What the index holds on the seam; its side table is counted apart. The
   seam counts an aligned block at the bytes asked for. */
inline heap_use index_heap(const index_mirror &ix)
{
    heap_use h;
    if (!ix.present)
        return h;
    h.add(sizeof(hash_entry) + KEY_INDEX.strlength); // the side-table entry
    h.add(sizeof(key_index));                        // its value: the header
    if (ix.working)
        h.add((long long)index_block_bytes(ix.groups)); // waypoints too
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
    FUZZ_CHECK((ix->groups != nullptr) == m.working,
               std::string("index ") + (m.working ? "set aside" : "working") +
                   ", model not");
    FUZZ_CHECK(ix->reseeds == m.reseeds && ix->reseed_at == m.reseed_at,
               "index reseeds " + std::to_string(ix->reseeds) + ", reseed at " +
                   std::to_string(ix->reseed_at) + ", model " +
                   std::to_string(m.reseeds) + ", " + std::to_string(m.reseed_at));
    if (m.working)
        FUZZ_CHECK(ix->group_mask + 1 == m.groups,
                   "index groups " + std::to_string(ix->group_mask + 1) +
                       ", model " + std::to_string(m.groups));
    else
        FUZZ_CHECK(ix->retry_at == m.retry_at,
                   "index retry at " + std::to_string(ix->retry_at) +
                       ", model " + std::to_string(m.retry_at));
}

/* Whether the index has changed shape (built, grown, set aside, built
   again) or been filled again under a fresh seed since `seen`: then its
   groups were filled anew, and the O(N) agreement check is worth making. */
inline bool index_reshaped(const index_mirror &now, const index_mirror &seen)
{
    return now.present != seen.present || now.working != seen.working ||
           now.groups != seen.groups || now.reseeds != seen.reseeds;
}

/* An entry's key, printable, for a failed check's message. */
inline std::string entry_key(const hash_entry *e)
{
    return shown(std::string((const char *)key_bytes(e), e->key.strlength));
}

/* A slot's group and its place in it, from slot_number's own rule. */
inline uint32_t group_of_slot(uint32_t s) { return s / slot_number(1, 0); }
inline unsigned place_of_slot(uint32_t s) { return s % slot_number(1, 0); }

/* Group g's tag of slot i (0: free) and its overflow marks. */
inline unsigned slot_tag(const key_index *ix, uint32_t g, unsigned i)
{
    return ix->groups[g].tag[i];
}

inline unsigned group_marks(const key_index *ix, uint32_t g)
{
    return ix->groups[g].overflow;
}

/* Whether the index knows the entry just before e in its chain, at slot
   newer (NO_SLOT: e is the head), as it keeps it: a 64-bit entry keeps
   that entry's hash, a 32-bit group its address; s is e's slot. */
inline bool newer_kept(const key_index *ix, const hash_entry *e, uint32_t s,
                       uint32_t newer)
{
#ifdef ENTRY_KNOWS_LINK
    (void)s;
    return newer == NO_SLOT ||
           e->newer_hash == index_hash(ix, &slot_entry(ix, newer)->key);
#else
    (void)e;
    const hash_entry *want = newer == NO_SLOT ? NULL : slot_entry(ix, newer);
    return ix->groups[group_of_slot(s)].newer[place_of_slot(s)] == want;
#endif
}

/* Whether every group that the search for hash h visits before group
   `at` has h's overflow mark, and the search reaches `at` at all. */
inline bool marked_on_the_way(const key_index *ix, uint32_t h, uint32_t at)
{
    uint32_t g = h & ix->group_mask;
    for (uint32_t step = 1; g != at; ++step) {
        if (step > ix->group_mask || !(group_marks(ix, g) & overflow_bit_of(h)))
            return false;
        g = (g + step) & ix->group_mask;
    }
    return true;
}

/* One chain against the groups: each entry found by its own key, in a
   slot of its tag, past groups that all carry its mark; each naming the
   entry before it as the index keeps it, the first none; the chain's last
   entry known. */
FUZZ_UNTRACED inline size_t check_chain_slots(const hash_table *t, const key_index *ix,
                                              uint32_t b)
{
    size_t n = 0;
    uint32_t newer = NO_SLOT;
    const hash_entry *last = nullptr;
    for (const hash_entry *e = t->head[b]; e; e = e->next, ++n) {
        auto at = [&] { return "chain " + std::to_string(b) + " at " + entry_key(e); };
        uint32_t h = index_hash(ix, &e->key), s = NO_SLOT;
        RXSTRING key = e->key;
        const hash_entry *found = index_search(ix, &key, h, &s);
        uint32_t g = group_of_slot(s);
        FUZZ_CHECK(found == e && s != NO_SLOT && g <= ix->group_mask &&
                       place_of_slot(s) < GROUP_SLOTS && slot_entry(ix, s) == e,
                   "index does not find " + at());
        FUZZ_CHECK(slot_tag(ix, g, place_of_slot(s)) == tag_of(h), "tag of " + at());
        FUZZ_CHECK(index_slot_of(ix, e) == s, "index_slot_of " + at());
        FUZZ_CHECK(marked_on_the_way(ix, h, g), "overflow marks before " + at());
        FUZZ_CHECK(newer_kept(ix, e, s, newer),
                   "the entry before, at " + std::to_string(newer) + ", not known: " + at());
#ifdef ENTRY_KNOWS_LINK
        FUZZ_CHECK(word_keeps(ix->groups[g].word[place_of_slot(s)], h),
                   "hash bits kept for " + at());
#endif
#ifndef ENTRY_KNOWS_LINK
        if (!last)
            FUZZ_CHECK(ix->head_slot[b] == s, "head slot of chain " + std::to_string(b));
#endif
        newer = s;
        last = e;
    }
    FUZZ_CHECK(ix->oldest[b] == last, "last entry of chain " + std::to_string(b));
#ifndef ENTRY_KNOWS_LINK
    if (!last)
        FUZZ_CHECK(ix->head_slot[b] == NO_SLOT, "head slot of empty chain " +
                                                    std::to_string(b));
#endif
    return n;
}

/* Every entry a walk's scout stands on is one of the table's: a drop
   moves the scout on first. O(N) when a scout is out, for the checks made
   after every drop. */
FUZZ_UNTRACED inline void check_scouts_live(const hash_table *t)
{
    const key_index *ix = index_of(t);
    if (!ix || !ix->groups)
        return;
    std::set<const hash_entry *> out;
    for (int i = 0; i < WALK_SCOUTS; ++i)
        if (ix->scout[i])
            out.insert(ix->scout[i]);
    for (uint32_t b = 0; b < TABLE_BUCKETS && !out.empty(); ++b)
        for (const hash_entry *e = t->head[b]; e; e = e->next)
            out.erase(e);
    FUZZ_CHECK(out.empty(), "a scout stands on no live entry");
}

/* A table's index agrees with its chains: count is the number of entries;
   while working every entry is found where its search leads, the slots
   mirror each chain's order, no other slot is taken (a taken slot is one
   whose tag is not 0, and only those hold an entry), no more of them
   than the groups double past (7/8, rounded up) and never all, the
   insertions left before the marks are renewed are no more than
   the slots allow, every scout stands on a live entry, and the waypoints
   are there from WAYPOINT_GROUPS groups, no more of them to a chain than
   it keeps. O(N + slots). */
FUZZ_UNTRACED inline void check_index_agrees(const hash_table *t)
{
    const key_index *ix = index_of(t);
    if (!ix)
        return;
    size_t n = 0;
    if (!ix->groups) {
        for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
            for (const hash_entry *e = t->head[b]; e; e = e->next)
                ++n;
        FUZZ_CHECK(ix->count == n, "index count " + std::to_string(ix->count) +
                                       ", entries " + std::to_string(n));
        return;
    }
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        n += check_chain_slots(t, ix, b);
    FUZZ_CHECK(ix->count == n, "index count " + std::to_string(ix->count) +
                                   ", entries " + std::to_string(n));
    size_t taken = 0, slots = (size_t)(ix->group_mask + 1) * GROUP_SLOTS;
    for (uint32_t g = 0; g <= ix->group_mask; ++g)
        for (int i = 0; i < GROUP_SLOTS; ++i) {
            bool used = slot_tag(ix, g, i) != 0;
            FUZZ_CHECK(used == (ix->groups[g].word[i] != 0),
                       "slot " + std::to_string(slot_number(g, i)) + " tag " +
                           std::to_string(slot_tag(ix, g, i)) +
                           " against its entry");
            taken += used;
        }
    FUZZ_CHECK(taken == n && taken <= index_grow_at(ix->group_mask + 1) && taken < slots,
               "index slots taken " + std::to_string(taken) + " of " +
                   std::to_string(slots) + ", entries " + std::to_string(n));
    // A fill allows 15/16 of the slots, less the entries; each set takes
    // one and a drop gives one back only where no mark was left.
    FUZZ_CHECK((size_t)ix->budget + n <= slots - slots / 16,
               "index budget " + std::to_string(ix->budget) + " with " +
                   std::to_string(n) + " entries in " + std::to_string(slots) +
                   " slots");
    check_scouts_live(t);
    FUZZ_CHECK((ix->waypoints != nullptr) == (ix->group_mask + 1 >= WAYPOINT_GROUPS),
               "waypoints kept from WAYPOINT_GROUPS groups");
    for (uint32_t b = 0; ix->waypoints && b < TABLE_BUCKETS; ++b)
        FUZZ_CHECK(ix->waypoints[b].taken <= CHAIN_WAYPOINTS,
                   "waypoints of chain " + std::to_string(b));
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
