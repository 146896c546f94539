// Memory exhaustion in every REXX function that allocates: each of its
// allocations fails in turn, alone and with all later ones, and after each
// failure the return code, every array involved and the heap are checked.
#include "standin/fixture.h"
#include "support/oom_sweep.h"

#include <functional>
#include <stdio.h>

namespace {

typedef std::vector<std::string> handles;

struct array_state {
    entries keys;
    std::string dflt, position;
    bool operator==(const array_state &o) const
    {
        return keys == o.keys && dflt == o.dflt && position == o.position;
    }
};

array_state state_of(const std::string &h)
{
    return {keys_of(h), default_of(h), position_of(h)};
}

struct rexx_case {
    const char *name;
    std::function<handles()> setup;
    std::function<outcome(const handles &)> op;
    ULONG fail_rc;      // what a failed call returns
    bool makes_array;   // a successful call returns a new handle
    // Anything beyond "every array unchanged" that a failure must show.
    std::function<void(const handles &)> also = nullptr;
};

handles one_array()
{
    std::string h = new_array({"dflt"});
    call(arrset, {h, "a", "1"});
    call(arrset, {h, " !", std::string(300, 'x')});
    call(arrset, {h, std::string(1500, 'L'), "long key"});
    call(arrdoover, {h});
    return {h};
}

handles bare_array()
{
    return {new_array()};
}

const rexx_case cases[] = {
    {"arrnew", [] { return handles{}; },
     [](const handles &) { return call(arrnew, {}); }, 0, true},
    {"arrnew with default", [] { return handles{}; },
     [](const handles &) { return call(arrnew, {"d"}); }, 0, true},
    {"arrset new key", one_array,
     [](const handles &h) { return call(arrset, {h[0], "new", "v"}); }, 5,
     false},
    {"arrset existing key", one_array,
     [](const handles &h) {
         return call(arrset, {h[0], "a", std::string(99, 'v')});
     },
     5, false},
    {"arrget long value", one_array,
     [](const handles &h) { return call(arrget, {h[0], " !"}); }, 5, false},
    {"arrget long default",
     [] { return handles{new_array({std::string(400, 'd')})}; },
     [](const handles &h) { return call(arrget, {h[0], "absent"}); }, 5,
     false},
    {"arrdoover long key",
     [] {
         std::string h = new_array();
         call(arrset, {h, std::string(700, 'k'), "v"});
         call(arrdoover, {h});
         call(arrdoover, {h}); // back at the start
         return handles{h};
     },
     [](const handles &h) { return call(arrdoover, {h[0]}); }, 5, false},
    {"arrdefault first", bare_array,
     [](const handles &h) { return call(arrdefault, {h[0], "d"}); }, 5, false},
    {"arrdefault replaced", one_array,
     [](const handles &h) { return call(arrdefault, {h[0], "a new one"}); },
     5, false},
    {"arrcopy", one_array,
     [](const handles &h) { return call(arrcopy, {h[0]}); }, 5, true},
    {"arrdoover first step", bare_array,
     [](const handles &h) { return call(arrdoover, {h[0]}); }, 5, false},
    {"arrtostem", one_array,
     [](const handles &h) { return call(arrtostem, {h[0], "s"}); }, 5, false,
     [](const handles &) {
         // Whatever was written before the failure is the array's own.
         auto &v = standin::variables();
         for (const auto &var : v)
             EXPECT_TRUE(var.first == "S." || var.first == "S.a" ||
                         var.first == "S. !")
                 << var.first;
     }},
    // " !" is written with its tail held in the caller's KOVANE_TAIL,
    // which a failure part way must still leave as it found it.
    {"arrtostem, the caller's KOVANE_TAIL set",
     [] {
         standin::variables()["KOVANE_TAIL"] = "mine";
         return one_array();
     },
     [](const handles &h) { return call(arrtostem, {h[0], "s"}); }, 5, false,
     [](const handles &) {
         EXPECT_EQ(standin::variables()["KOVANE_TAIL"], "mine");
     }},
    // The list is made before the stem is touched: a failure leaves it.
    {"arrkeys",
     [] {
         standin::variables()["K.OLD"] = "kept";
         return one_array();
     },
     [](const handles &h) { return call(arrkeys, {h[0], "k", "A"}); }, 5,
     false,
     [](const handles &) {
         EXPECT_EQ(standin::variables(),
                   (std::map<std::string, std::string>{{"K.OLD", "kept"}}));
         EXPECT_EQ(call(arrerror, {}).result, "arrkeys: out of memory");
     }},
    {"arrfromstem",
     [] {
         auto &v = standin::variables();
         v["X."] = "d";
         for (int i = 0; i < 5; ++i)
             v["X." + std::to_string(i)] = std::string(i * 100, 'v');
         return handles{};
     },
     [](const handles &) { return call(arrfromstem, {"x"}); }, 5, true},
};

class OutOfMemory : public RexxLayer {};

TEST_F(OutOfMemory, EveryFunctionThatAllocates)
{
    long trials = 0;
    for (const rexx_case &c : cases) {
        SCOPED_TRACE(c.name);
        trials += sweep_allocations([&](long n, bool sticky) {
            standin::reset();
            handles arrays = c.setup();
            std::vector<array_state> before;
            for (const std::string &h : arrays)
                before.push_back(state_of(h));
            mem_fail_at(n, sticky);
            outcome o = c.op(arrays);
            mem_fail_off();
            bool ok = o.rc == 0 && !(c.makes_array && o.result == "0");
            if (!ok) {
                EXPECT_EQ(o.rc, c.fail_rc) << "n=" << n;
                if (c.fail_rc == 0)
                    EXPECT_EQ(o.result, "0") << "arrnew gives the flag";
                for (size_t i = 0; i < arrays.size(); ++i)
                    EXPECT_TRUE(state_of(arrays[i]) == before[i])
                        << "array changed at n=" << n;
                if (c.also)
                    c.also(arrays);
            } else if (c.makes_array) {
                arrays.push_back(o.result);
            }
            for (const std::string &h : arrays)
                EXPECT_EQ(call(arrdrop, {h}).rc, 0u);
            // The sweep counts the heap around each trial: what the
            // registry keeps for later arrays goes too, and so every
            // trial's first new array meets the registry's allocation.
            registry_flush();
            return ok;
        });
    }
    EXPECT_GT(trials, 2 * (long)(sizeof cases / sizeof cases[0]));
    printf("allocation-failure trials over %zu REXX calls: %ld\n",
           sizeof cases / sizeof cases[0], trials);
}

} // namespace
