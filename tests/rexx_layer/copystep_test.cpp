// arrcopy and arrdoover: the stored walk position, a walk that survives
// dropping the key it stands on, and a copy whose walk starts at its first
// key wherever the source's stood.
#include "standin/fixture.h"

#include <set>

namespace {

class CopyStep : public RexxLayer {
protected:
    std::vector<std::string> walk(const std::string &h)
    {
        std::vector<std::string> keys;
        for (;;) {
            outcome o = call(arrdoover, {h});
            EXPECT_EQ(o.rc, 0u);
            if (o.result.empty())
                return keys;
            keys.push_back(o.result);
        }
    }
};

TEST_F(CopyStep, PositionStatesAndRestart)
{
    std::string h = new_array();
    EXPECT_EQ(position_of(h), "(none)");
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    EXPECT_EQ(position_of(h), "(start)");
    ASSERT_EQ(call(arrset, {h, "b", "2"}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "a", "1"}).rc, 0u);
    EXPECT_EQ(call(arrdoover, {h}).result, "a");
    EXPECT_EQ(position_of(h), "a");
    for (arg restart : {arg("x"), arg(""), arg::left_out()}) {
        EXPECT_EQ(call(arrdoover, {h, restart}).result, "a");
    }
    EXPECT_EQ(call(arrdoover, {h}).result, "b");
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    EXPECT_EQ(position_of(h), "(start)");
    EXPECT_EQ(call(arrdoover, {h}).result, "a");
    drop(h);
}

TEST_F(CopyStep, DroppingTheKeyTheWalkStandsOnSkipsNothing)
{
    // Keys chosen so that some share a bucket: "a" and " !" (97), and the
    // first entry of the walk is dropped too.
    std::string h = new_array();
    const char *keys[] = {"", "a", " !", "b", "zz", "\x01\x5f", "q"};
    for (const char *k : keys)
        ASSERT_EQ(call(arrset, {h, k, "v"}).rc, 0u);
    // Visit every key once, dropping each as it is handed out. The empty
    // key cannot be told from the end, so it is walked past first.
    std::multiset<std::string> seen;
    std::vector<std::string> order;
    for (auto &e : keys_of(h))
        order.push_back(e.first);
    for (size_t i = 0; i < order.size(); ++i) {
        outcome o = call(arrdoover, {h});
        ASSERT_EQ(o.rc, 0u);
        EXPECT_EQ(o.result, order[i]);
        seen.insert(o.result);
        ASSERT_EQ(call(arrdrop, {h, o.result}).rc, 0u);
    }
    EXPECT_EQ(seen.size(), order.size());
    EXPECT_TRUE(keys_of(h).empty());
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    drop(h);
}

TEST_F(CopyStep, DroppingOtherKeysMidWalk)
{
    std::string h = new_array();
    for (const char *k : {"a", " !", "b", "c"})
        ASSERT_EQ(call(arrset, {h, k, "v"}).rc, 0u); // walk: " !", a, b, c
    EXPECT_EQ(call(arrdoover, {h}).result, " !");
    EXPECT_EQ(call(arrdoover, {h}).result, "a");
    // Dropping the position's predecessor and the position together.
    ASSERT_EQ(call(arrdrop, {h, " !", "a"}).rc, 0u);
    EXPECT_EQ(position_of(h), "(start)");
    EXPECT_EQ(call(arrdoover, {h}).result, "b");
    ASSERT_EQ(call(arrdrop, {h, "c"}).rc, 0u);
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    drop(h);
}

TEST_F(CopyStep, CopyIsIndependentAndWalksFromItsStart)
{
    std::string h = new_array({"dflt"});
    for (const char *k : {"a", " !", "b"})
        ASSERT_EQ(call(arrset, {h, k, std::string("value of ") + k}).rc, 0u);
    EXPECT_EQ(call(arrdoover, {h}).result, " !");
    EXPECT_EQ(call(arrdoover, {h}).result, "a");

    outcome o = call(arrcopy, {h});
    ASSERT_EQ(o.rc, 0u);
    std::string c = o.result;
    EXPECT_NE(table_of(c), table_of(h));
    EXPECT_EQ(default_of(c), "dflt");
    // Same keys; the shared bucket comes out reversed.
    EXPECT_EQ(keys_of(c), (entries{{"a", "value of a"},
                                   {" !", "value of  !"},
                                   {"b", "value of b"}}));
    // The source stood on "a"; the copy's walk is at its start, so it
    // hands out every key, "b" included, once.
    EXPECT_EQ(position_of(c), "(start)");
    drop(h);
    EXPECT_EQ(walk(c), (std::vector<std::string>{"a", " !", "b"}));
    EXPECT_EQ(call(arrget, {c, "absent"}).result, "dflt");
    drop(c);
}

TEST_F(CopyStep, CopyOfAnArrayAtTheStart)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "k", "v"}).rc, 0u);
    EXPECT_EQ(call(arrdoover, {h}).result, "k");
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    std::string c = call(arrcopy, {h}).result;
    EXPECT_EQ(position_of(c), "(start)");
    EXPECT_EQ(default_of(c), "(none)");
    EXPECT_EQ(walk(c), (std::vector<std::string>{"k"}));
    drop(h);
    drop(c);
}

// Arrays large enough to carry a lookup index: a walk that drops every
// other key as it is handed out still visits each key once, in the order
// of the walk, and a copy gets an index of its own and the same keys.
TEST_F(CopyStep, IndexedArraysWalkDropAndCopy)
{
    std::string h = new_array({"d"});
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(call(arrset, {h, std::to_string(i * 7), "v"}).rc, 0u);
    ASSERT_NE(index_of(table_of(h)), nullptr);
    entries before = keys_of(h);
    outcome o = call(arrcopy, {h});
    ASSERT_EQ(o.rc, 0u);
    std::string c = o.result;
    key_index *own = index_of(table_of(c));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, index_of(table_of(h)));
    EXPECT_EQ(own->count, before.size());
    std::set<std::pair<std::string, std::string>> a(before.begin(), before.end());
    entries copied = keys_of(c);
    EXPECT_EQ(a, (std::set<std::pair<std::string, std::string>>(
                     copied.begin(), copied.end())));
    EXPECT_EQ(default_of(c), "d");

    std::vector<std::string> order;
    for (auto &e : before)
        order.push_back(e.first);
    for (size_t i = 0; i < order.size(); ++i) {
        o = call(arrdoover, {h});
        ASSERT_EQ(o.rc, 0u);
        ASSERT_EQ(o.result, order[i]);
        if (i % 2 == 0)
            ASSERT_EQ(call(arrdrop, {h, o.result, "absent"}).rc, 0u);
    }
    EXPECT_EQ(call(arrdoover, {h}).result, "");
    EXPECT_EQ(keys_of(h).size(), order.size() / 2);
    EXPECT_EQ(index_of(table_of(h))->count, order.size() / 2);
    EXPECT_EQ(call(arrin, {h, order[1], order[3]}).result, "1");
    EXPECT_EQ(call(arrin, {h, order[0]}).result, "0");
    EXPECT_EQ(call(arrget, {h, order[0]}).result, "d");
    drop(h);
    EXPECT_EQ(keys_of(c), copied) << "the copy outlives its source";
    drop(c);
}

} // namespace
