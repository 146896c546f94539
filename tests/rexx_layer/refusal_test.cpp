// arrerror: the line each kind of refusal leaves, for the calling thread,
// including those Regina cannot be made to produce (memory running out,
// the pool refusing a name); a call that works leaves no line behind, an
// arrerror that works leaves it as it was, and a refusal whose cause
// nothing named never shows an older one's.
#include "standin/fixture.h"

#include <functional>

namespace {

class Refusal : public RexxLayer {};

std::string reason()
{
    outcome o = call(arrerror, {});
    EXPECT_EQ(o.rc, 0u);
    return o.result;
}

TEST_F(Refusal, EachCauseGivesItsLine)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "long", std::string(300, 'v')}).rc, 0u);
    std::string held = new_array();
    ASSERT_EQ(call(arrset, {held, "a b", "held tail"}).rc, 0u);
    std::string gone = new_array();
    drop(gone);
    const standin::scripted_reply go = {0, false, true};
    const std::string pointer = std::to_string(sizeof(void *));
    const struct {
        std::function<ULONG()> refused;
        ULONG rc;
        std::string line;
    } cases[] = {
        {[&] { return call(arrset, {h, "k", "v", "x"}).rc; }, 22,
         "arrset: 3 arguments expected, 4 given"},
        {[&] { return call(arrnew, {"a", "b"}).rc; }, 22,
         "arrnew: 0 or 1 arguments expected, 2 given"},
        {[&] { return call(arrdoover, {}).rc; }, 22,
         "arrdoover: 1 or 2 arguments expected, 0 given"},
        {[&] { return call(arrin, {h}).rc; }, 22,
         "arrin: at least 2 arguments expected, 1 given"},
        {[&] { return call(arrdrop, {}).rc; }, 22,
         "arrdrop: at least 1 argument expected, 0 given"},
        {[&] { return call(arrcount, {h, h}).rc; }, 22,
         "arrcount: 1 argument expected, 2 given"},
        {[&] { return call(arrloadfuncs, {"x"}).rc; }, 22,
         "arrloadfuncs: no arguments expected, 1 given"},
        {[&] { return call(arrget, {"abc", "k"}).rc; }, 22,
         "arrget: argument 1 is not an array handle (3 bytes, not " + pointer + ")"},
        {[&] { return call(arrget, {gone, "k"}).rc; }, 22,
         "arrget: argument 1 is not the handle of a live array"},
        {[&] { return call(arrset, {h, arg::left_out(), "v"}).rc; }, 22,
         "arrset: the key, argument 2, was left out"},
        {[&] { return call(arrtostem, {h, ""}).rc; }, 22,
         "arrtostem: the stem name is empty"},
        {[&] { return call(arrtostem, {h, "a b"}).rc; }, 22,
         "arrtostem: the interpreter refused the stem name"},
        {[&] { return call(arrkeys, {h, "k", "x"}).rc; }, 22,
         "arrkeys: argument 3 is not W, A or D"},
        {[&] {
             mem_fail_at(1, false);
             return call(arrset, {h, "new", "v"}).rc;
         },
         5, "arrset: out of memory"},
        {[&] {
             standin::refuse_results_from(1);
             ULONG rc = call(arrget, {h, "long"}).rc;
             standin::refuse_results_from(0);
             return rc;
         },
         5, "arrget: out of memory"},
        // The drop, the literal set refused, then the caller's
        // KOVANE_TAIL refused as a name: a 22 whose cause nothing names.
        {[&] {
             standin::script({go, go, {RXSHV_BADN, false}});
             return call(arrtostem, {held, "x"}).rc;
         },
         22, "arrtostem: the call was refused"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.refused(), c.rc) << c.line;
        mem_fail_off();
        EXPECT_EQ(reason(), c.line);
        EXPECT_EQ(reason(), c.line) << "arrerror itself forgets nothing";
        EXPECT_EQ(call(arrget, {h, "k"}).rc, 0u);
        EXPECT_EQ(reason(), "") << "a call that worked, after " << c.line;
    }
    EXPECT_EQ(call(arrerror, {"x"}).rc, 22u);
    EXPECT_EQ(reason(), "arrerror: no arguments expected, 1 given");
    drop(h);
    drop(held);
}

} // namespace
