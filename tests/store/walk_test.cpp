// The walk: order by bucket then newest first, nothing from the side
// table, outputs untouched at the end, and walk_before as the exact
// inverse of a step.
#include "support/table_fixture.h"
#include "table.h"

#include <random>

namespace {

class Walk : public OneTable {};

TEST_F(Walk, EmptyTableAndSideTableOnly)
{
    // Only the address of sentinel is used, never its contents: k and v point at it, so a write to
    // either output at the end of a walk would show.
    RXSTRING sentinel;
    RXSTRING *k = &sentinel, *v = &sentinel;
    EXPECT_EQ(kovane_iterate(t, nullptr, &k, &v), 0);
    RXSTRING d = rx("default");
    ASSERT_EQ(side_set(t, &KEY_DEFAULT, &d), 1);
    EXPECT_EQ(kovane_iterate(t, nullptr, &k, &v), 0);
    EXPECT_EQ(k, &sentinel);
    EXPECT_EQ(v, &sentinel);
}

TEST_F(Walk, OneKeyThenTheEnd)
{
    set("only", "1");
    RXSTRING *k = nullptr, *v = nullptr;
    ASSERT_EQ(kovane_iterate(t, nullptr, &k, &v), 1);
    EXPECT_EQ(str(*k), "only");
    EXPECT_EQ(str(*v), "1");
    // The copies start equal to k and v and are passed as outputs, while k itself is the cursor;
    // finding them equal afterwards shows that the end leaves outputs alone.
    RXSTRING *k2 = k, *v2 = v;
    EXPECT_EQ(kovane_iterate(t, k, &k2, &v2), 0);
    EXPECT_EQ(k2, k);
    EXPECT_EQ(v2, v);
}

TEST_F(Walk, BucketOrderThenNewestFirst)
{
    set("b", "");  // bucket 98
    set("a", "");  // bucket 97
    set(" !", ""); // bucket 97, newer than "a"
    set("", "");   // bucket 0
    set("\xFF", ""); // bucket 255
    // The 0xFF key comes last only if its byte counts as unsigned 255.
    entries want = {{"", ""}, {" !", ""}, {"a", ""}, {"b", ""}, {"\xFF", ""}};
    EXPECT_EQ(walk_all(t), want);
}

TEST_F(Walk, UpdatingAValueMidWalkChangesNothing)
{
    for (const char *k : {"a", " !", "b", "zz"})
        set(k, "x");
    entries before = walk_all(t);
    entries seen;
    RXSTRING *k = nullptr, *v = nullptr;
    // The cursor is the key descriptor the last step returned, so it has to stay valid while the
    // value beside it is replaced.
    for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k) {
        // The literal "x" stands in for the value, so the final comparison is about which keys
        // came and in what order.
        seen.emplace_back(str(*k), "x");
        set(str(*k), "a new and longer value");
    }
    EXPECT_EQ(seen, before);
}

TEST_F(Walk, OrderMatchesTheBucketRuleForRandomKeys)
{
    std::mt19937 gen(11);
    std::vector<std::string> order; // insertion order
    for (int i = 0; i < 3000; ++i) {
        // Three-letter keys reach only buckets 679 (seven times 97) to 854 (seven times 122), so
        // many of them share chains. One-letter keys repeat often, which exercises setting a key
        // again.
        std::string k(1 + gen() % 3, 'a');
        for (char &c : k)
            c = (char)('a' + gen() % 26);
        RXSTRING key = rx(k);
        // Only a key's first appearance is recorded, since setting it again leaves its entry where
        // it was.
        if (!kovane_get(t, &key))
            order.push_back(k);
        set(k, "v");
    }
    // Expected: by bucket ascending, and within a bucket by reverse
    // insertion.
    std::vector<std::pair<uint32_t, long>> rank;
    for (size_t i = 0; i < order.size(); ++i) {
        RXSTRING key = rx(order[i]);
        // Negating the position puts later insertions first: keys 4 and 9 in one bucket rank as -4
        // and -9, so key 9 leads. Positions are distinct, so no two ranks tie and the unstable
        // sort has one possible result.
        rank.emplace_back(bucket_of(&key), -(long)i);
    }
    std::vector<size_t> idx(order.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    std::sort(idx.begin(), idx.end(),
              [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    entries want;
    for (size_t i : idx)
        want.emplace_back(order[i], "v");
    EXPECT_EQ(walk_all(t), want);
}

TEST_F(Walk, WalkBeforeUndoesOneStep)
{
    for (const char *k : {"b", "a", " !", "", "zz", "\xFF"})
        set(k, "");
    RXSTRING *prev = nullptr, *k = nullptr, *v = nullptr;
    for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k) {
        // Compared as pointers, so walk_before must return the very descriptor the walk gave out.
        // For the first key that is null, the cursor that starts a walk.
        EXPECT_EQ(walk_before(t, k), prev) << "before " << str(*k);
        prev = k;
    }
    RXSTRING absent = rx("absent");
    // Null is also the answer for a key not in the table, so a null result alone does not mean the
    // key is first.
    EXPECT_EQ(walk_before(t, &absent), nullptr);
}

} // namespace
