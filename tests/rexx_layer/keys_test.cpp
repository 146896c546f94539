// arrcount and arrkeys against the scripted interpreter: the exact pool
// requests arrkeys makes (a drop, the keys as stem.1 to stem.n, the count
// last), the stem name as arrtostem makes it, a pool failure part way
// (no count is written), and neither function moving the walk position.
#include "standin/fixture.h"

namespace {

class Keys : public RexxLayer {};

typedef std::map<std::string, std::string> vars;

TEST_F(Keys, ListStemInEachOrderAndTheWalkPositionStays)
{
    std::string h = new_array({"d"});
    for (const char *k : {"b", "ab", "a", ""})
        ASSERT_EQ(call(arrset, {h, k, "v"}).rc, 0u);
    ASSERT_EQ(call(arrdoover, {h}).rc, 0u);
    std::string at = position_of(h);
    const struct {
        std::vector<arg> args;
        vars want;
    } cases[] = {
        {{h, "k", "A"}, {{"K.0", "4"}, {"K.1", ""}, {"K.2", "a"}, {"K.3", "ab"}, {"K.4", "b"}}},
        {{h, "k.", " d "}, {{"K.0", "4"}, {"K.1", "b"}, {"K.2", "ab"}, {"K.3", "a"}, {"K.4", ""}}},
        // Walk order: bucket 0 (""), 97 ("a"), 98 ("b"), 292 ("ab").
        {{h, "K", arg::left_out()}, {{"K.0", "4"}, {"K.1", ""}, {"K.2", "a"}, {"K.3", "b"}, {"K.4", "ab"}}},
        {{h, "p.q", "w"}, {{"P.Q.0", "4"}, {"P.Q.1", ""}, {"P.Q.2", "a"}, {"P.Q.3", "b"}, {"P.Q.4", "ab"}}},
    };
    for (const auto &c : cases) {
        standin::reset();
        standin::variables()["K.OLD"] = "gone";
        standin::variables()["P.Q.OLD"] = "gone";
        outcome o = call(arrkeys, c.args);
        ASSERT_EQ(o.rc, 0u);
        EXPECT_EQ(o.result, "4");
        vars got = standin::variables();
        got.erase(c.want.begin()->first[0] == 'K' ? "P.Q.OLD" : "K.OLD");
        EXPECT_EQ(got, c.want);
        const auto &r = standin::requests();
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0].code, RXSHV_DROPV);
        EXPECT_EQ(r[5].name, c.want.begin()->first) << "the count comes last";
        EXPECT_EQ(position_of(h), at);
    }
    EXPECT_EQ(call(arrcount, {h}).result, "4");
    EXPECT_EQ(position_of(h), at);
    drop(h);
}

TEST_F(Keys, RefusalsAndPoolFailures)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "a", "1"}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "b", "2"}).rc, 0u);
    standin::variables()["K.1"] = "old";
    for (const char *order : {"", " ", "x", "AD", "ascending"})
        EXPECT_EQ(call(arrkeys, {h, "k", order}).rc, 22u) << order;
    EXPECT_EQ(call(arrkeys, {h, ""}).rc, 22u);
    EXPECT_EQ(call(arrkeys, {h, arg::left_out()}).rc, 22u);
    EXPECT_TRUE(standin::requests().empty());
    // A name the pool refuses: nothing is written.
    EXPECT_EQ(call(arrkeys, {h, "a b"}).rc, 22u);
    EXPECT_EQ(call(arrerror, {}).result,
              "arrkeys: the interpreter refused the stem name");
    EXPECT_EQ(standin::variables(), (vars{{"K.1", "old"}}));
    // The pool out of memory on the second key: 5, and no count.
    const standin::scripted_reply go = {0, false, true};
    standin::script({go, go, {RXSHV_MEMFL, false}});
    EXPECT_EQ(call(arrkeys, {h, "k"}).rc, 5u);
    EXPECT_EQ(standin::variables(), (vars{{"K.1", "a"}}));
    drop(h);
}

} // namespace
