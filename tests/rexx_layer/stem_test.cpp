// The stem exchange against the scripted interpreter: the exact requests
// arrtostem makes (none for the empty key), keys the pool refuses as
// names written through the held tail with the caller's KOVANE_TAIL kept,
// the growth of its name buffer, which pool variables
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
        ASSERT_EQ(r.size(), 10u) << stem;
        EXPECT_EQ(r[0].code, RXSHV_DROPV);
        EXPECT_EQ(r[0].name, "X.");
        EXPECT_EQ(r[1].code, RXSHV_SET);
        EXPECT_EQ(r[1].name, "X.");
        EXPECT_EQ(r[1].value, "d");
        // Walk order: "B" (66), "a" (97), "b" (98), "e" (101); tails keep
        // their case. Each set is followed by a fetch of the same name.
        const char *names[] = {"X.B", "X.a", "X.b", "X.e"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r[2 + 2 * i].code, RXSHV_SET);
            EXPECT_EQ(r[2 + 2 * i].name, names[i]);
            EXPECT_EQ(r[3 + 2 * i].code, RXSHV_FETCH);
            EXPECT_EQ(r[3 + 2 * i].name, names[i]);
        }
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

/* Keys the pool refuses as literal names, and the requests that write
   them: the caller's KOVANE_TAIL is fetched once, holds each tail in
   turn, and is dropped again at the end, since it was unset. */
TEST_F(Stem, RefusedKeysGoThroughTheHeldTail)
{
    std::string h = new_array();
    const std::string refused[] = {"don't", "two words", std::string("\0", 1),
                                   "\x80\xff", "e-mail"};
    for (const std::string &k : refused)
        ASSERT_EQ(call(arrset, {h, k, "v" + k}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "ok", "fine"}).rc, 0u);
    ASSERT_EQ(call(arrtostem, {h, "x"}).rc, 0u);
    std::map<std::string, std::string> want = {{"X.ok", "fine"}};
    for (const std::string &k : refused)
        want["X." + k] = "v" + k;
    EXPECT_EQ(standin::variables(), want);
    int saves = 0, held = 0;
    const auto &r = standin::requests();
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i].code == RXSHV_FETCH && r[i].name == "KOVANE_TAIL")
            ++saves;
        if (r[i].code != RXSHV_SYSET)
            continue;
        ++held;
        EXPECT_EQ(r[i].name, "X.KOVANE_TAIL");
        ASSERT_GE(i, 3u);
        EXPECT_EQ(r[i - 1].code, RXSHV_SET);
        EXPECT_EQ(r[i - 1].name, "KOVANE_TAIL");
        // Before it the literal name, refused, and before the first held
        // tail the fetch that saves the caller's variable.
        size_t refused_at = held == 1 ? i - 3 : i - 2;
        EXPECT_EQ(r[refused_at].code, RXSHV_SET);
        EXPECT_EQ("X." + r[i - 1].value, r[refused_at].name);
        EXPECT_EQ(r[i + 1].code, RXSHV_SYFET);
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(held, 5);
    EXPECT_EQ(r.back().code, RXSHV_DROPV);
    EXPECT_EQ(r.back().name, "KOVANE_TAIL");
    drop(h);
}

TEST_F(Stem, TheCallersHeldTailVariableIsPutBack)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "a b", "1"}).rc, 0u);
    for (const std::string &mine : {std::string("mine"), std::string(),
                                    std::string(300, 'm')}) {
        standin::reset();
        standin::variables()["KOVANE_TAIL"] = mine;
        ASSERT_EQ(call(arrtostem, {h, "x"}).rc, 0u);
        EXPECT_EQ(standin::variables(),
                  (std::map<std::string, std::string>{{"KOVANE_TAIL", mine},
                                                      {"X.a b", "1"}}));
    }
    // A stem name with a period inside: the held tail is "Y." and the key.
    standin::reset();
    ASSERT_EQ(call(arrtostem, {h, "x.y"}).rc, 0u);
    EXPECT_EQ(standin::variables(),
              (std::map<std::string, std::string>{{"X.Y.a b", "1"}}));
    drop(h);
}

/* Pool replies that end the held-tail path: the call fails, and the
   caller's KOVANE_TAIL is as it was. */
TEST_F(Stem, HeldTailFailuresPutTheVariableBack)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "a b", "1"}).rc, 0u);
    const standin::scripted_reply go = {0, false, true};
    struct failure {
        std::vector<standin::scripted_reply> replies;
        ULONG rc;
    } failures[] = {
        // drop, refused set, then: saving fails
        {{go, go, {RXSHV_MEMFL, false}}, 5u},
        // holding the tail fails
        {{go, go, go, {RXSHV_MEMFL, false}}, 5u},
        // the symbolic set fails, or the stem's name holds no tail
        {{go, go, go, go, {RXSHV_MEMFL, false}}, 5u},
        {{go, go, go, go, {RXSHV_BADN, false}}, 22u},
    };
    for (const failure &f : failures) {
        for (bool had : {true, false}) {
            standin::reset();
            if (had)
                standin::variables()["KOVANE_TAIL"] = "mine";
            standin::script(f.replies);
            EXPECT_EQ(call(arrtostem, {h, "x"}).rc, f.rc);
            auto &v = standin::variables();
            EXPECT_EQ(v.count("KOVANE_TAIL"), had ? 1u : 0u);
            if (had)
                EXPECT_EQ(v["KOVANE_TAIL"], "mine");
        }
    }
    drop(h);
}

/* Regina builds a substituted tail in a buffer of 256 bytes that only a
   direct request with a longer tail makes larger; a longer symbolic tail
   sets the compound with the empty tail instead. Keys whose held tail is
   250 to 310 bytes, under the stem X. and under X.Y (whose held tails
   start "Y."), each call in a fresh pool. With the buffer grown as Regina
   grows it, every key reaches its own variable; with a buffer that never
   grows, the call fails with 5 once every other key is written, arrerror
   says why, and no stray value is left. Either way the caller's KOVANE_TAIL, and for X.Y
   its X. with the empty tail, are as they were. */
TEST_F(Stem, LongHeldTailsReachTheirVariablesOrFailTheCall)
{
    const std::string empty_tail = std::string("X.") + standin::EMPTY_TAIL;
    for (standin::tail_buffer_mode mode :
         {standin::TAIL_BUFFER_GROWS, standin::TAIL_BUFFER_FIXED}) {
        for (const std::string stem : {"x", "x.y"}) {
            std::string name = stem == "x" ? "X." : "X.Y.";
            size_t held_from = 2; // the held tail starts after "X."
            for (size_t n = 250; n <= 310; ++n) {
                std::string key = "a b" + std::string(n - (name.size() - held_from) - 3, 'k');
                std::string h = new_array();
                ASSERT_EQ(call(arrset, {h, key, "long"}).rc, 0u);
                ASSERT_EQ(call(arrset, {h, "c d", "short"}).rc, 0u);
                ASSERT_EQ(call(arrset, {h, "ok", "plain"}).rc, 0u);
                standin::reset();
                standin::tail_buffer(mode);
                standin::variables()["KOVANE_TAIL"] = "mine";
                if (stem != "x")
                    standin::variables()[empty_tail] = "the caller's";
                bool fits = n <= standin::TAIL_BUFFER_START ||
                            mode == standin::TAIL_BUFFER_GROWS;
                EXPECT_EQ(call(arrtostem, {h, stem}).rc, fits ? 0u : 5u)
                    << stem << " " << n;
                if (!fits)
                    EXPECT_EQ(call(arrerror, {}).result,
                              "arrtostem: the interpreter could not take a key's name");
                std::map<std::string, std::string> want = {
                    {"KOVANE_TAIL", "mine"},
                    {name + "c d", "short"},
                    {name + "ok", "plain"}};
                if (fits)
                    want[name + key] = "long";
                if (stem != "x")
                    want[empty_tail] = "the caller's";
                EXPECT_EQ(standin::variables(), want) << stem << " " << n;
                drop(h);
            }
        }
    }
}

/* An array with a default, a long held tail written into X.: the check
   that drops X. with the empty tail must not leave it reading its own
   name, in Regina's rule for a dropped compound, where every other unset
   tail reads the default. So whether the tail fits or the call fails. */
TEST_F(Stem, TheEmptyTailStillReadsTheDefaultAfterLongHeldTails)
{
    const std::string empty_tail = std::string("X.") + standin::EMPTY_TAIL;
    for (standin::tail_buffer_mode mode :
         {standin::TAIL_BUFFER_GROWS, standin::TAIL_BUFFER_FIXED}) {
        for (size_t n : {256u, 257u, 300u}) {
            std::string h = new_array({"dflt"});
            ASSERT_EQ(call(arrset, {h, "a b" + std::string(n - 3, 'k'), "long"}).rc, 0u);
            standin::reset();
            standin::tail_buffer(mode);
            bool fits = n <= standin::TAIL_BUFFER_START ||
                        mode == standin::TAIL_BUFFER_GROWS;
            EXPECT_EQ(call(arrtostem, {h, "x"}).rc, fits ? 0u : 5u) << n;
            EXPECT_EQ(standin::reads(empty_tail), "dflt") << mode << " " << n;
            EXPECT_EQ(standin::reads("X.UNSET"), "dflt") << mode << " " << n;
            drop(h);
        }
    }
}

/* The last three requests of an arrtostem that borrowed both KOVANE_TAIL
   and the caller's X.Y. with the empty tail put them back: KOVANE_TAIL
   emptied, the compound set through it, KOVANE_TAIL set back. When the
   interpreter refuses any of them the call fails with 5, arrerror says
   why, and no key's variable is overwritten with the caller's value, as
   it would be were the compound set while KOVANE_TAIL still held a key's
   tail. */
TEST_F(Stem, APutBackThatFailsFailsTheCall)
{
    const std::string empty_tail = std::string("X.") + standin::EMPTY_TAIL;
    std::string h = new_array();
    const std::string long_key = "a b" + std::string(270, 'k');
    ASSERT_EQ(call(arrset, {h, long_key, "long"}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "c d", "short"}).rc, 0u);
    auto start = [&] {
        standin::reset();
        standin::variables()["KOVANE_TAIL"] = "mine";
        standin::variables()[empty_tail] = "the caller's";
    };
    start();
    ASSERT_EQ(call(arrtostem, {h, "x.y"}).rc, 0u);
    const size_t n = standin::requests().size();
    ASSERT_GE(n, 3u);
    const standin::scripted_reply go = {0, false, true};
    for (size_t failing = n - 3; failing < n; ++failing) {
        start();
        std::vector<standin::scripted_reply> replies(failing, go);
        replies.push_back({RXSHV_MEMFL, false});
        standin::script(replies);
        EXPECT_EQ(call(arrtostem, {h, "x.y"}).rc, 5u) << failing;
        EXPECT_EQ(call(arrerror, {}).result,
                  "arrtostem: the interpreter could not put back a variable the call borrowed");
        auto &v = standin::variables();
        EXPECT_EQ(v["X.Y." + long_key], "long") << failing;
        EXPECT_EQ(v["X.Y.c d"], "short") << failing;
    }
    drop(h);
}

/* The buffer is grown once for held tails of one length, and again only
   for a longer one. */
TEST_F(Stem, TheTailBufferGrowsOnlyForALongerHeldTail)
{
    std::string h = new_array();
    for (const char *k : {"a b", "c d", "e f"})
        ASSERT_EQ(call(arrset, {h, k + std::string(297, 'k'), k}).rc, 0u);
    standin::tail_buffer(standin::TAIL_BUFFER_GROWS);
    ASSERT_EQ(call(arrtostem, {h, "x"}).rc, 0u);
    int grown = 0;
    for (const standin::request &r : standin::requests())
        grown += r.code == RXSHV_FETCH && r.name == "X." + std::string(300, 'X');
    EXPECT_EQ(grown, 1);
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
