// The lookup index: built once a chain grows long, invisible in every
// result. A table driven through random sets, drops and re-sets is checked
// against a model of its chains (walk order, lookups, the walk's
// predecessor of every key, removal with the walk position); the index is
// checked to agree with the chains; running out of memory while it is
// built or grown changes no result and leaks nothing.
#include "support/index_spread.h"
#include "support/oom_sweep.h"
#include "support/table_fixture.h"
#include "table.h"

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <set>

namespace {

// The chains as the store must keep them: per bucket, newest first.
struct chains_model {
    std::map<uint32_t, std::list<std::string>> chain;
    std::map<std::string, std::string> value;

    static uint32_t bucket(const std::string &k)
    {
        RXSTRING key = rx(k);
        return bucket_of(&key);
    }
    void set(const std::string &k, const std::string &v)
    {
        if (!value.count(k))
            chain[bucket(k)].push_front(k);
        value[k] = v;
    }
    void drop(const std::string &k)
    {
        if (value.erase(k))
            chain[bucket(k)].remove(k);
    }
    entries walk() const
    {
        entries out;
        for (const auto &c : chain)
            for (const std::string &k : c.second)
                out.emplace_back(k, value.at(k));
        return out;
    }
};

size_t entry_count(hash_table *t)
{
    return walk_all(t).size();
}

// Whether the index knows newer (NULL: none) as the entry just before e
// in its chain: 64-bit entries keep its hash, 32-bit groups its address.
bool knows_newer(const key_index *ix, const hash_entry *e, const hash_entry *newer)
{
#ifdef ENTRY_KNOWS_LINK
    return !newer || e->newer_hash == index_hash(ix, &newer->key);
#else
    return ix->groups[index_slot_of(ix, e) >> 3].newer[index_slot_of(ix, e) & 7] == newer;
#endif
}

// Every group before `at` in the search for hash h carries h's mark.
bool marked_on_the_way(const key_index *ix, uint32_t h, uint32_t at)
{
    uint32_t g = h & ix->group_mask;
    for (uint32_t step = 1; g != at; ++step) {
        if (!(ix->groups[g].overflow & overflow_bit_of(h)))
            return false;
        g = (g + step) & ix->group_mask;
    }
    return true;
}

// A working index holds every entry once, under its tag, where its search
// finds it; each entry names the slot of the one before it in its chain,
// the index knows each chain's last entry, and it counts the entries.
void expect_index_agrees(hash_table *t)
{
    key_index *ix = index_of(t);
    ASSERT_NE(ix, nullptr);
    ASSERT_NE(ix->groups, nullptr);
    EXPECT_EQ(ix->count, entry_count(t));
    size_t used = 0, slots = (size_t)(ix->group_mask + 1) * GROUP_SLOTS;
    for (uint32_t g = 0; g <= ix->group_mask; ++g)
        for (int i = 0; i < GROUP_SLOTS; ++i)
            used += ix->groups[g].tag[i] != 0;
    EXPECT_EQ(used, ix->count);
    EXPECT_LE(used, index_grow_at(ix->group_mask + 1)) << "at most 7/8 taken";
    EXPECT_LT(used, slots) << "always a free slot";
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b) {
        const hash_entry *last = nullptr;
        for (hash_entry *e = t->head[b]; e; e = e->next) {
            uint32_t h = index_hash(ix, &e->key);
            RXSTRING key = e->key;
            uint32_t s;
            index_search(ix, &key, h, &s);
            ASSERT_NE(s, NO_SLOT) << "every entry found";
            EXPECT_EQ(slot_entry(ix, s), e);
            EXPECT_EQ(ix->groups[s >> 3].tag[s & 7], tag_of(h));
            EXPECT_TRUE(marked_on_the_way(ix, h, s >> 3));
            EXPECT_TRUE(knows_newer(ix, e, last));
#ifdef ENTRY_KNOWS_LINK
            EXPECT_TRUE(word_keeps(ix->groups[s >> 3].word[s & 7], h)) << "kept hash bits";
#endif
            last = e;
        }
        EXPECT_EQ(ix->oldest[b], last);
#ifndef ENTRY_KNOWS_LINK
        EXPECT_EQ(ix->head_slot[b], t->head[b] ? index_slot_of(ix, t->head[b]) : NO_SLOT);
#endif
    }
}

std::string random_key(std::mt19937 &rng)
{
    // Short keys over a few bytes collide in buckets; some are long.
    static const char bytes[] = {'a', 'b', '0', '\0', '\xff', ' '};
    size_t n = rng() % 7 == 0 ? 17 + rng() % 40 : rng() % 5;
    std::string k;
    for (size_t i = 0; i < n; ++i)
        k += bytes[rng() % sizeof bytes];
    return k;
}

class Index : public OneTable {
protected:
    chains_model model;
    void set_both(const std::string &k, const std::string &v)
    {
        set(k, v);
        model.set(k, v);
    }
    void drop_both(const std::string &k)
    {
        drop(k);
        model.drop(k);
    }
    void expect_same_as_model()
    {
        EXPECT_EQ(walk_all(t), model.walk());
        for (const auto &kv : model.value) {
            RXSTRING *v = get(kv.first);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(str(*v), kv.second);
        }
    }
};

TEST_F(Index, BuiltWhenAChainGrowsLong)
{
    // Keys of one bucket: "a" is 97, and so is "\x01" followed by 95.
    std::string same[] = {"a", std::string("\x01\x5f"), " !", "\x00\x61"};
    for (int i = 0; i < INDEX_CHAIN_TRIGGER - 1; ++i)
        set_both(same[i], "v");
    EXPECT_EQ(index_of(t), nullptr) << "short chains: no index";
    set_both(same[INDEX_CHAIN_TRIGGER - 1], "v");
    expect_index_agrees(t);
    expect_same_as_model();
}

TEST_F(Index, RandomWorkKeepsEveryOrderAndAgrees)
{
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 700; ++i) {
            std::string k = random_key(rng);
            keys.push_back(k);
            set_both(k, std::to_string(rng() % 1000));
        }
        for (int i = 0; i < 300; ++i)
            drop_both(keys[rng() % keys.size()]);
        expect_same_as_model();
        expect_index_agrees(t);
    }
    RXSTRING absent = rx("not a key");
    EXPECT_EQ(get("not a key"), nullptr);
    EXPECT_EQ(walk_before(t, &absent), nullptr);
}

#ifdef ENTRY_KNOWS_LINK
// Past the groups whose slots keep enough of the hash to move, the groups
// double and are renewed by fills from the chains, as in 32-bit builds.
TEST_F(Index, GrowthAndRenewalFromTheChains)
{
    uint32_t was = index_kept_groups;
    index_kept_groups = 2;
    std::mt19937 rng(17);
    std::vector<std::string> keys;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 400; ++i) {
            keys.push_back(random_key(rng) + std::to_string(i));
            set_both(keys.back(), "v");
        }
        for (int i = 0; i < 300; ++i)
            drop_both(keys[rng() % keys.size()]);
        expect_index_agrees(t);
    }
    index_kept_groups = was;
    EXPECT_GT(index_of(t)->renewals, 0u) << "the marks were renewed";
    expect_same_as_model();
}
#endif

TEST_F(Index, WalkBeforeAndRemovalWithThePosition)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i)
        set_both(random_key(rng), "v");
    expect_index_agrees(t);
    // Every key's walk predecessor, then removals that stand the walk on
    // each victim, as arrdrop does, and continue the walk from `before`.
    RXSTRING *prev = nullptr, *k = nullptr, *v = nullptr;
    for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k) {
        EXPECT_EQ(walk_before(t, k), prev) << "before " << testing::PrintToString(str(*k));
        prev = k;
    }
    entries order = walk_all(t);
    for (size_t i = 0; i < order.size(); i += 3) {
        RXSTRING key = rx(order[i].first);
        hash_entry *e = table_find(t, &key);
        ASSERT_NE(e, nullptr);
        RXSTRING *want = walk_before(t, &key), *before = &key;
        RXSTRING *next_key = nullptr, *next_value = nullptr;
        int has_next = kovane_iterate(t, &e->key, &next_key, &next_value);
        table_remove(t, e, &before);
        model.drop(order[i].first);
        EXPECT_EQ(before, want);
        RXSTRING *after = nullptr, *after_value = nullptr;
        EXPECT_EQ(kovane_iterate(t, before, &after, &after_value), has_next);
        if (has_next)
            EXPECT_EQ(after, next_key) << "the walk goes on where it was";
    }
    expect_same_as_model();
    expect_index_agrees(t);
}

// The step as the chains define it, read off the table's own layout.
RXSTRING *chain_step(hash_table *t, RXSTRING *cursor)
{
    hash_entry *at = cursor ? entry_of_key(cursor) : nullptr;
    if (at && at->next)
        return &at->next->key;
    for (int b = at ? at->bucket + 1 : 0; b < TABLE_BUCKETS; ++b)
        if (t->head[b])
            return &t->head[b]->key;
    return nullptr;
}

TEST_F(Index, WalkLooksAheadThroughWorkBetweenSteps)
{
    // Between steps: the produced key dropped with the walk moved back, as
    // arrdrop does, keys ahead dropped (those the scouts stand on among
    // them) and new ones set. Every step still gives what the chains say,
    // and the scouts only ever stand on live entries.
    std::mt19937 rng(5);
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) {
        keys.push_back(random_key(rng) + std::to_string(i));
        set(keys.back(), "v");
    }
    key_index *ix = index_of(t);
    ASSERT_TRUE(ix && ix->groups);
    RXSTRING *k = nullptr, *v = nullptr;
    size_t steps = 0, ahead_dropped = 0;
    for (RXSTRING *cur = nullptr;; cur = k, ++steps) {
        RXSTRING *want = chain_step(t, cur);
        ASSERT_EQ(kovane_iterate(t, cur, &k, &v), want != nullptr);
        if (!want)
            break;
        ASSERT_EQ(k, want);
        for (hash_entry *scout : ix->scout)
            if (scout) {
                RXSTRING key = scout->key;
                ASSERT_EQ(table_find(t, &key), scout) << "a scout's entry";
            }
        switch (rng() % 4) {
        case 0: {
            RXSTRING *before = nullptr;
            table_remove(t, entry_of_key(k), &before);
            k = before;
            break;
        }
        case 1: {
            // The entry a scout stands on, each scout in turn.
            hash_entry *scout = ix->scout[steps % WALK_SCOUTS];
            if (scout && &scout->key != k) {
                drop(str(scout->key));
                ++ahead_dropped;
            }
            break;
        }
        case 2: {
            const std::string &gone = keys[rng() % keys.size()];
            if (gone != str(*k)) // the cursor's entry stays
                drop(gone);
            break;
        }
        default:
            set(random_key(rng) + "n" + std::to_string(steps), "w");
        }
    }
    EXPECT_GT(steps, 1000u);
    EXPECT_GT(ahead_dropped, 100u) << "entries the scouts stood on dropped";
    expect_index_agrees(t);
}

// Where each waypoint of chain b stands in it, newest first (-1: not in
// the chain); none may be read unless the table still holds it.
std::vector<long> waypoint_places(hash_table *t, const chain_waypoints &w, uint32_t b)
{
    std::map<const hash_entry *, long> place;
    long i = 0;
    for (const hash_entry *e = t->head[b]; e; e = e->next)
        place[e] = i++;
    std::vector<long> out;
    for (unsigned k = 0; k < w.taken; ++k)
        out.push_back(place.count(w.at[k]) ? place[w.at[k]] : -1);
    return out;
}

size_t chain_length(hash_table *t, uint32_t b)
{
    size_t n = 0;
    for (const hash_entry *e = t->head[b]; e; e = e->next)
        ++n;
    return n;
}

TEST_F(Index, WaypointsSpreadDownEachChainAndOutliveTheirEntries)
{
    // Keys set before the waypoints were first filled and after: no
    // stretch between two waypoints, or before the first or after the
    // last, is longer than the chain's spacing.
    std::mt19937 rng(11);
    for (int i = 0; i < 60000; ++i)
        set(std::to_string(rng()), "v");
    key_index *ix = index_of(t);
    ASSERT_TRUE(ix && ix->groups && ix->waypoints);
    size_t dead = 0, thinned = 0;
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b) {
        const chain_waypoints &w = ix->waypoints[b];
        long spacing = 1L << (w.shift + WAYPOINT_MIN_SHIFT), len = (long)chain_length(t, b);
        std::vector<long> at = waypoint_places(t, w, b);
        ASSERT_EQ(at.empty(), len == 0) << "chain " << b;
        thinned += w.shift > 0;
        if (at.empty())
            continue;
        EXPECT_EQ(at[0], (long)w.since) << "keys linked since the newest";
        EXPECT_LE(at[0], spacing);
        for (size_t k = 1; k < at.size(); ++k) {
            EXPECT_GT(at[k], at[k - 1]) << "newest first, chain " << b;
            EXPECT_LE(at[k] - at[k - 1], spacing) << "chain " << b;
        }
        EXPECT_LT(len - 1 - at.back(), spacing) << "chain " << b;
        for (unsigned k = 0; k < w.taken; ++k) {
            RXSTRING key = w.at[k]->key;
            EXPECT_EQ(w.hash[k], index_hash(ix, &key));
        }
    }
    EXPECT_GT(thinned, TABLE_BUCKETS / 2u) << "chains long enough to thin their waypoints";
    // Every waypoint's entry dropped and new keys set, which the heap may
    // put where they were: walks still give the chains' order, and forget
    // the waypoints they find gone without reading them (the sanitizers
    // would tell).
    std::vector<std::string> gone;
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        for (unsigned k = 0; k < ix->waypoints[b].taken; ++k)
            gone.push_back(str(ix->waypoints[b].at[k]->key));
    for (const std::string &k : gone)
        drop(k);
    for (size_t i = 0; i < gone.size(); ++i)
        set("n" + std::to_string(i), "w");
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        for (long place : waypoint_places(t, ix->waypoints[b], b))
            dead += place < 0;
    ASSERT_GT(dead, gone.size() / 2);
    for (int walk = 0; walk < 2; ++walk) {
        RXSTRING *k = nullptr, *v = nullptr;
        for (RXSTRING *cur = nullptr;; cur = k) {
            RXSTRING *want = chain_step(t, cur);
            ASSERT_EQ(kovane_iterate(t, cur, &k, &v), want != nullptr);
            if (!want)
                break;
            ASSERT_EQ(k, want);
        }
    }
    size_t still = 0;
    for (uint32_t b = 0; b < TABLE_BUCKETS; ++b)
        for (long place : waypoint_places(t, ix->waypoints[b], b))
            still += place < 0;
    EXPECT_LT(still, dead) << "the walks forgot those they found gone";
    expect_index_agrees(t);
}

TEST_F(Index, DropsDownToEmptyAndBuildsNoMore)
{
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i)
        set_both(random_key(rng), "v");
    key_index *ix = index_of(t);
    ASSERT_NE(ix, nullptr);
    std::vector<std::string> all;
    for (const auto &kv : model.value)
        all.push_back(kv.first);
    for (const std::string &k : all)
        drop_both(k);
    EXPECT_TRUE(walk_all(t).empty());
    EXPECT_EQ(index_of(t), ix) << "the index stays, empty";
    expect_index_agrees(t);
    for (int i = 0; i < 200; ++i)
        set_both(random_key(rng), "again");
    expect_same_as_model();
    expect_index_agrees(t);
}

// Sets that build or grow the index, each with every allocation made to
// fail in turn: the set fails only for its own entry or value, and then
// changes nothing; otherwise it succeeds, the table holds what the model
// says, and the index either agrees or has been set aside.
TEST(IndexOutOfMemory, BuildAndGrowth)
{
    std::mt19937 rng(5);
    std::vector<std::string> keys;
    for (int i = 0; i < 400; ++i)
        keys.push_back(random_key(rng));
    // The sets that build the index or grow its groups.
    std::vector<size_t> steps;
    hash_table *probe = kovane_new();
    auto shape = [&] {
        key_index *ix = index_of(probe);
        return ix ? std::make_pair(1u, ix->group_mask) : std::make_pair(0u, 0u);
    };
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        auto was = shape();
        RXSTRING k = rx(keys[i]), v = rx("v");
        ASSERT_EQ(kovane_set(probe, &k, &v), 1);
        if (shape() != was)
            steps.push_back(i);
    }
    kovane_delete(probe);
    ASSERT_GE(steps.size(), 3u) << "a build and two growths";
    for (size_t before : steps) {
        SCOPED_TRACE(before);
        long tried = sweep_allocations([&](long n, bool sticky) {
            hash_table *t = kovane_new();
            chains_model model;
            for (size_t i = 0; i < before; ++i) { // as in the probe
                RXSTRING k = rx(keys[i]), v = rx("v");
                EXPECT_EQ(kovane_set(t, &k, &v), 1);
                model.set(keys[i], "v");
            }
            entries was = model.walk();
            RXSTRING k = rx(keys[before]), v = rx("value");
            mem_fail_at(n, sticky);
            int ok = kovane_set(t, &k, &v);
            mem_fail_off();
            if (ok)
                model.set(keys[before], "value");
            EXPECT_EQ(walk_all(t), ok ? model.walk() : was);
            key_index *ix = index_of(t);
            if (ix && ix->groups)
                expect_index_agrees(t);
            kovane_delete(t);
            return ok == 1;
        });
        EXPECT_GE(tried, 2);
    }
}

// Short of memory, the index is set aside and the chains serve; it is not
// built again on every set, but once the table has doubled.
TEST_F(Index, SetAsideThenRebuiltOnceTheCountDoubles)
{
    std::string same[] = {"a", std::string("\x01\x5f"), " !", "\x00\x61"};
    for (int i = 0; i < INDEX_CHAIN_TRIGGER - 1; ++i)
        set_both(same[i], "v");
    // Let the entry, its value and the index header be had, then fail:
    // the groups cannot be allocated.
    mem_fail_at(6, true); // entry, value, side table, index entry, header

    set_both(same[INDEX_CHAIN_TRIGGER - 1], "v");
    mem_fail_off();
    key_index *ix = index_of(t);
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->groups, nullptr);
    uint32_t retry = ix->retry_at;
    EXPECT_GT(retry, ix->count);
    std::mt19937 rng(9);
    while (ix->count + 1 < retry) {
        long before = mem_live_blocks();
        std::string k = random_key(rng) + "#";
        bool fresh = !model.value.count(k);
        set_both(k, "w");
        EXPECT_EQ(mem_live_blocks(), before + (fresh ? 2 : 0))
            << "only the entry and its value";
        EXPECT_EQ(ix->groups, nullptr);
    }
    expect_same_as_model();
    while (!ix->groups)
        set_both(random_key(rng) + "+", "w");
    expect_index_agrees(t);
    expect_same_as_model();
}

} // namespace

namespace {

// Keys whose index hash, under the table's present seed, has the given low
// 16 bits: they share a home group while the index has at most 2^16.
std::vector<std::string> crowd_for(const key_index *ix, size_t n,
                                   const std::string &stem)
{
    std::vector<std::string> keys;
    for (uint64_t i = 0; keys.size() < n; ++i) {
        std::string k = stem + std::to_string(i);
        RXSTRING key = rx(k);
        if ((index_hash(ix, &key) & 0xFFFF) == 0x0BAD)
            keys.push_back(k);
    }
    return keys;
}

// Lowers a test hook for one test.
struct hook_value {
    uint32_t &hook, was;
    hook_value(uint32_t &h, uint32_t v) : hook(h), was(h) { hook = v; }
    ~hook_value() { hook = was; }
};

// A set that meets a search longer than the bound places every key again
// under a fresh seed: the crowd spreads, results stay. Later crowds built
// for the new seed do not reseed again until the count has doubled.
TEST_F(Index, LongSearchReseedsOncePerDoubling)
{
    hook_value bound(index_run_bound, 2);
    const size_t crowd = 40; // fills home and the next groups of its search
    std::mt19937 rng(11);
    while (!index_of(t) || !index_of(t)->groups)
        set_both(random_key(rng) + "~", "v");
    key_index *ix = index_of(t);
    std::vector<std::string> first = crowd_for(ix, crowd, "c");
    for (const std::string &k : first)
        set_both(k, "crowd");
    ASSERT_EQ(ix->reseeds, 1u);
    std::set<uint32_t> homes;
    for (const std::string &k : first) {
        RXSTRING key = rx(k);
        homes.insert(index_hash(ix, &key) & ix->group_mask);
    }
    EXPECT_GT(homes.size(), 1u) << "the crowd spread";
    expect_index_agrees(t);
    uint32_t doubled = ix->reseed_at; // twice the count at the reseed
    for (int round = 0; ix->count + crowd < doubled; ++round) {
        for (const std::string &k : crowd_for(ix, crowd, "r" + std::to_string(round)))
            set_both(k, "again");
        ASSERT_EQ(ix->reseeds, 1u) << "not before the count has doubled";
    }
    while (ix->count < doubled)
        set_both(random_key(rng) + "=", "v");
    for (const std::string &k : crowd_for(ix, crowd, "late"))
        set_both(k, "late");
    EXPECT_EQ(ix->reseeds, 2u);
    expect_index_agrees(t);
    expect_same_as_model();
}

// An index set aside because the table had outgrown what an index holds
// is built again once the table has shrunk to half of that, and not on
// every set before.
TEST_F(Index, SetAsideWhenTooLargeRebuiltOnceShrunk)
{
    hook_value limit(index_max_count, 8);
    for (char c = 'b'; c <= 'j'; ++c) // nine buckets of their own
        set_both(std::string(1, c), "v");
    std::string same[] = {"a", std::string("\x01\x5f"), " !"}; // bucket 97
    for (const std::string &k : same)
        set_both(k, "v");
    key_index *ix = index_of(t);
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->groups, nullptr) << "12 keys: too many to be filled";
    std::mt19937 rng(13);
    for (int i = 0; i < 30; ++i)
        set_both(random_key(rng) + "@", "v");
    std::vector<std::string> keys;
    for (const auto &kv : model.value)
        keys.push_back(kv.first);
    size_t i = 0;
    for (; model.value.size() > 4; ++i) {
        drop_both(keys[i]);
        long before = mem_live_blocks();
        set_both(keys[i], "back");
        drop_both(keys[i]);
        EXPECT_EQ(mem_live_blocks(), before) << "no index is tried";
    }
    EXPECT_EQ(ix->groups, nullptr);
    drop_both(keys[i]);
    set_both("one more", "v");
    ASSERT_NE(ix->groups, nullptr) << "built again at half the limit";
    expect_index_agrees(t);
    expect_same_as_model();
}

} // namespace
