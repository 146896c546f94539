// The stem exchange against the scripted interpreter: the exact requests
// arrtostem makes (none for the empty key), the growth of its name buffer, which pool variables
// arrfromstem takes, and every pool reply that must end a call in error
// with no array and no pool buffer left behind.
#include "standin/fixture.h"

namespace {

class Stem : public RexxLayer {};

TEST_F(Stem, ToStemDropsThenWritesDefaultThenKeysInWalkOrder)
{
    std::string h = new_array({"d"});
    for (const char *k : {"b", "a", "B"})
        ASSERT_EQ(call(arrset, {h, k, std::string("v") + k}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "e", ""}).rc, 0u);
    // First in walk order, and passed over: it would name the stem.
    ASSERT_EQ(call(arrset, {h, "", "the stem itself"}).rc, 0u);
    standin::variables()["X.OLD"] = "gone";
    standin::variables()["XY.1"] = "kept";
    for (const char *stem : {"x", "x.", "X"}) {
        standin::reset();
        standin::variables()["X.OLD"] = "gone";
        outcome o = call(arrtostem, {h, stem});
        ASSERT_EQ(o.rc, 0u);
        EXPECT_EQ(o.result, "0");
        const auto &r = standin::requests();
        ASSERT_EQ(r.size(), 6u) << stem;
        EXPECT_EQ(r[0].code, RXSHV_DROPV);
        EXPECT_EQ(r[0].name, "X.");
        EXPECT_EQ(r[1].code, RXSHV_SET);
        EXPECT_EQ(r[1].name, "X.");
        EXPECT_EQ(r[1].value, "d");
        // Walk order: "B" (66), "a" (97), "b" (98), "e" (101); tails keep
        // their case.
        const char *names[] = {"X.B", "X.a", "X.b", "X.e"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[2 + i].name, names[i]);
        EXPECT_EQ(standin::variables(),
                  (std::map<std::string, std::string>{{"X.", "d"},
                                                      {"X.B", "vB"},
                                                      {"X.a", "va"},
                                                      {"X.b", "vb"},
                                                      {"X.e", ""}}));
    }
    drop(h);
}

TEST_F(Stem, ToStemWithoutDefaultOrKeysOnlyDrops)
{
    std::string h = new_array();
    standin::variables()["S.1"] = "old";
    ASSERT_EQ(call(arrtostem, {h, "s"}).rc, 0u);
    ASSERT_EQ(standin::requests().size(), 1u);
    EXPECT_TRUE(standin::variables().empty());
    drop(h);
}

TEST_F(Stem, LongKeysGrowTheNameBufferAndKeepTheStem)
{
    std::string h = new_array();
    const size_t lengths[] = {999, 1000, 1001, 5000, 20};
    for (size_t n : lengths)
        ASSERT_EQ(call(arrset, {h, std::string(n, 'k') + "!", "v"}).rc, 0u);
    ASSERT_EQ(call(arrtostem, {h, "longstem"}).rc, 0u);
    for (size_t n : lengths)
        EXPECT_EQ(standin::variables().count("LONGSTEM." + std::string(n, 'k') + "!"),
                  1u) << n;
    // Growth failing part way: 5 and the buffer is still freed.
    for (long nth = 1; nth <= 3; ++nth) {
        mem_fail_at(nth, false);
        ULONG rc = call(arrtostem, {h, "longstem"}).rc;
        mem_fail_off();
        EXPECT_TRUE(rc == 5 || rc == 0);
    }
    drop(h);
}

TEST_F(Stem, ToStemRefusedNamesAndMemory)
{
    std::string h = new_array({"d"});
    ASSERT_EQ(call(arrset, {h, "k", "v"}).rc, 0u);
    // The interpreter refuses the name: nothing is written.
    EXPECT_EQ(call(arrtostem, {h, "a b"}).rc, 22u);
    EXPECT_EQ(standin::requests().size(), 1u);
    EXPECT_TRUE(standin::variables().empty());
    // Empty or left-out stem names are bad calls.
    EXPECT_EQ(call(arrtostem, {h, ""}).rc, 22u);
    EXPECT_EQ(call(arrtostem, {h, arg::left_out()}).rc, 22u);
    // A set refused for memory, on the default or on a key.
    for (size_t at : {1u, 2u}) {
        std::vector<standin::scripted_reply> replies(at, {RXSHV_OK, false});
        replies.push_back({RXSHV_MEMFL, false});
        standin::script(replies);
        EXPECT_EQ(call(arrtostem, {h, "x"}).rc, 5u) << at;
    }
    // Other reply flags are no error.
    standin::script({{RXSHV_OK, false}, {RXSHV_NEWV, false}, {RXSHV_TRUNC, false}});
    EXPECT_EQ(call(arrtostem, {h, "x"}).rc, 0u);
    drop(h);
}

TEST_F(Stem, FromStemTakesTheStemsVariablesOnly)
{
    auto &v = standin::variables();
    v["X.1"] = "one";
    v["X.ABC"] = "abc";
    v["X."] = "stem default";
    v["X.1.2"] = "multi";
    v["XY.1"] = "other stem";
    v["X"] = "simple variable";
    v["A"] = "before";
    for (const char *name : {"x", "X.", "x."}) {
        outcome o = call(arrfromstem, {name});
        ASSERT_EQ(o.rc, 0u);
        EXPECT_EQ(default_of(o.result), "stem default");
        entries got = keys_of(o.result);
        std::map<std::string, std::string> as_map(got.begin(), got.end());
        EXPECT_EQ(as_map, (std::map<std::string, std::string>{
                              {"1", "one"}, {"ABC", "abc"}, {"1.2", "multi"}}))
            << name;
        drop(o.result);
    }
}

TEST_F(Stem, FromStemOfNothingIsAnEmptyArray)
{
    standin::variables()["OTHER.1"] = "x";
    outcome o = call(arrfromstem, {"x"});
    ASSERT_EQ(o.rc, 0u);
    EXPECT_TRUE(keys_of(o.result).empty());
    EXPECT_EQ(default_of(o.result), "(none)");
    drop(o.result);
    EXPECT_EQ(call(arrfromstem, {""}).rc, 22u);
    EXPECT_EQ(call(arrfromstem, {arg::left_out()}).rc, 22u);
}

TEST_F(Stem, FromStemEndsInErrorOnAnyFailedReply)
{
    // One good variable, then a reply that is neither a variable nor the
    // plain end: the call fails, and whatever the pool handed over, with
    // the reply or before it, is given back (the fixture checks).
    const standin::scripted_reply failures[] = {
        {RXSHV_BADN, false},  {RXSHV_BADN, true},   {RXSHV_MEMFL, false},
        {RXSHV_MEMFL, true},  {RXSHV_BADF, false},  {RXSHV_NOAVL, false},
        {RXSHV_NOAVL, true},  {RXSHV_TRUNC, true},
        {RXSHV_LVAR | RXSHV_MEMFL, false},
        {RXSHV_OK, false}, // a variable with no name
    };
    for (const auto &failure : failures) {
        standin::variables()["X.1"] = "one";
        standin::script({{RXSHV_OK, true}, failure});
        outcome o = call(arrfromstem, {"x"});
        EXPECT_EQ(o.rc, 5u) << "reply " << (int)failure.shvret;
        EXPECT_EQ(standin::pool_buffers_out(), 0);
    }
}

} // namespace
