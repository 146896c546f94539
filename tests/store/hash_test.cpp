// The keyed index hash and the process secret: every build places keys
// alike; keys of different lengths never alias, whatever the seed; keys
// found to collide under one seed spread under another; the key families
// that collided under the old public hash cost what ordinary keys cost;
// each child of a fork draws a secret of its own.
#include "cases/store_cases.h"
#include "secret.h"
#include "support/crafted_keys.h"
#include "support/fork_child.h"
#include "support/index_spread.h"
#include "support/table_fixture.h"
#include "table.h"

#include <set>

namespace {

uint32_t hash_of(const std::string &k, const hash_seed &seed)
{
    return seeded_hash((const unsigned char *)k.data(), k.size(), &seed);
}

TEST(Hash, FoldMadeOfHalvesIsTheFoldOfTheFullProduct)
{
    uint64_t state = 7;
    for (int i = 0; i < 10000; ++i) {
        uint64_t a = splitmix(state), b = splitmix(state);
        if (i % 7 == 0)
            b = ~0ull;
        ASSERT_EQ(fold_multiply_halves(a, b), fold_multiply(a, b)) << a << " " << b;
    }
}

// The same hashes in every build, 32-bit, Windows and OS/2 ones included:
// keys take the same slots everywhere, so what is measured in one holds
// in all. The table is shared with the OS/2 store program.
TEST(Hash, KnownAnswers)
{
    run_hash_known_answers();
}

// Keys whose words agree once the length is XORed in, and a key against
// itself with a NUL added: apart under every seed.
TEST(Hash, LengthsNeverAlias)
{
    const std::pair<std::string, std::string> pairs[] = {
        {"cbbb", "cbbbb"},
        {std::string("\x07\0\0", 3), std::string("\x07\0\0\0", 4)},
        {"a", std::string("a\0", 2)},
        {"", std::string(1, '\0')},
        {"0123456789abcdef", "0123456789abcdef0"},
    };
    for (int s = 0; s < 200; ++s) {
        hash_seed seed = hash_seed_fresh();
        for (const auto &p : pairs)
            EXPECT_NE(hash_of(p.first, seed), hash_of(p.second, seed))
                << p.first.size() << " and " << p.second.size();
    }
}

TEST(Hash, KeysCraftedForOneSeedSpreadUnderAnother)
{
    const uint32_t mask = 0xFFF;
    hash_seed one = hash_seed_fresh(), other = hash_seed_fresh();
    std::vector<std::string> crowd;
    for (uint64_t i = 0; crowd.size() < 64; ++i) {
        std::string k = "user" + std::to_string(i);
        if ((hash_of(k, one) & mask) == 0x123)
            crowd.push_back(k);
    }
    std::set<uint32_t> homes;
    for (const std::string &k : crowd)
        homes.insert(hash_of(k, other) & mask);
    EXPECT_GE(homes.size(), 56u) << "64 keys, 4096 slots";
}

// Each family, 40,000 keys in one table: the index spreads them as it
// spreads ordinary keys of the same length.
TEST(Hash, CraftedFamiliesCostWhatOrdinaryKeysCost)
{
    const size_t n = 40000;
    auto spread = [&](const std::vector<std::string> &keys) {
        hash_table *t = kovane_new();
        for (const std::string &k : keys) {
            RXSTRING key = rx(k), v = rx("v");
            EXPECT_EQ(kovane_set(t, &key, &v), 1);
        }
        index_spread s = spread_of(index_of(t));
        EXPECT_EQ(s.keys, keys.size());
        kovane_delete(t);
        return s;
    };
    for (const crafted::family &f : crafted::families()) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> keys = crafted::family_keys(f, n);
        ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), n);
        index_spread bad = spread(keys);
        index_spread ordinary = spread(crafted::ordinary_keys(f.length, n));
        EXPECT_LE(bad.mean_probe, ordinary.mean_probe * 1.1);
        EXPECT_LE(bad.longest_probe, 4 * ordinary.longest_probe);
    }
}

// Two tables built alike, and a copy made key by key, seed their indexes
// apart.
TEST(Hash, EachTableItsOwnSeed)
{
    hash_table *t[2] = {kovane_new(), kovane_new()};
    for (hash_table *one : t)
        for (int i = 0; i < 300; ++i) {
            std::string k = std::to_string(i);
            RXSTRING key = rx(k), v = rx("v");
            ASSERT_EQ(kovane_set(one, &key, &v), 1);
        }
    const key_index *a = index_of(t[0]), *b = index_of(t[1]);
    ASSERT_TRUE(a && b);
    EXPECT_NE(memcmp(&a->seed, &b->seed, sizeof a->seed), 0);
    for (hash_table *one : t)
        kovane_delete(one);
}

TEST(Secret, DrawnFromTheSystem)
{
    unsigned char a[16] = {}, b[16] = {};
    ASSERT_TRUE(system_random(a, sizeof a));
    ASSERT_TRUE(system_random(b, sizeof b));
    EXPECT_NE(memcmp(a, b, sizeof a), 0);
    secret_from_system();
    uint64_t drawn = process_secret();
    std::set<uint64_t> fresh;
    for (int i = 0; i < 1000; ++i)
        fresh.insert(secret_fresh());
    EXPECT_EQ(fresh.size(), 1000u);
    EXPECT_EQ(process_secret(), drawn) << "the secret stays";
    secret_fix(0); // reproducible again for the tests after this one
    EXPECT_NE(process_secret(), drawn);
}

// Without a random source the secret is mixed from the clock, addresses
// and a counter: never zero, and new on each draw.
TEST(Secret, FallbackWhenTheSystemHasNone)
{
    secret_system_fails(true);
    unsigned char a[8];
    EXPECT_FALSE(system_random(a, sizeof a));
    std::set<uint64_t> secrets;
    for (int i = 0; i < 100; ++i) {
        secret_from_system();
        secrets.insert(process_secret());
    }
    secret_system_fails(false);
    secret_fix(0);
    EXPECT_EQ(secrets.size(), 100u);
    EXPECT_EQ(secrets.count(0), 0u);
}

#ifdef KOVANE_HAS_FORK
// After a fork, two children and the parent each hand out values of
// their own, from the system's random source and from the fallback mix
// alike, and each has a secret of its own; the parent's stays.
TEST(Secret, EachChildOfAForkDrawsItsOwn)
{
    for (bool fallback : {false, true}) {
        secret_system_fails(fallback);
        secret_from_system();
        uint64_t before = process_secret();
        secret_fresh();
        auto draw = [] { return bytes_of(secret_fresh()) + bytes_of(process_secret()); };
        std::string a = in_child(draw), b = in_child(draw);
        std::string parent = draw();
        EXPECT_EQ(process_secret(), before) << "the parent's secret stays";
        EXPECT_EQ(a.size(), 16u);
        EXPECT_NE(a, parent) << fallback;
        EXPECT_NE(b, parent) << fallback;
        EXPECT_NE(a, b) << fallback;
        EXPECT_NE(a.substr(8), parent.substr(8)) << "the child's secret";
    }
    secret_system_fails(false);
    secret_fix(0);
}
#endif

} // namespace
