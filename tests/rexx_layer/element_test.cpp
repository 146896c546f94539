// Element functions seen from inside: where the default is kept, that a
// key set to the empty value is present, that keys equal to the reserved
// names stay ordinary keys, and arrin's and arrdrop's argument lists.
#include "standin/fixture.h"

namespace {

class Element : public RexxLayer {};

TEST_F(Element, DefaultLivesBesideTheKeys)
{
    std::string h = new_array({"dflt"});
    EXPECT_EQ(default_of(h), "dflt");
    EXPECT_EQ(call(arrget, {h, "absent"}).result, "dflt");
    ASSERT_EQ(call(arrset, {h, "kovane_dft", "mine"}).rc, 0u);
    EXPECT_EQ(default_of(h), "dflt");
    EXPECT_EQ(call(arrget, {h, "kovane_dft"}).result, "mine");
    ASSERT_EQ(call(arrdrop, {h, "kovane_dft"}).rc, 0u);
    EXPECT_EQ(default_of(h), "dflt");
    EXPECT_EQ(call(arrdefault, {h, ""}).rc, 0u);
    EXPECT_EQ(default_of(h), "(none)");
    EXPECT_EQ(call(arrdefault, {h, "x"}).rc, 0u);
    EXPECT_EQ(call(arrdefault, {h, arg::left_out()}).rc, 0u);
    EXPECT_EQ(default_of(h), "(none)");
    drop(h);

    // An empty or left-out default is still a default.
    for (arg a : {arg(""), arg::left_out()}) {
        std::string e = new_array({a});
        EXPECT_EQ(default_of(e), "");
        outcome o = call(arrget, {e, "absent"});
        EXPECT_EQ(o.rc, 0u);
        EXPECT_EQ(o.result, "");
        drop(e);
    }
}

TEST_F(Element, EmptyValueIsPresentAndBeatsTheDefault)
{
    std::string h = new_array({"dflt"});
    ASSERT_EQ(call(arrset, {h, "k", ""}).rc, 0u);
    ASSERT_EQ(call(arrset, {h, "j", arg::left_out()}).rc, 0u);
    EXPECT_EQ(call(arrin, {h, "k", "j"}).result, "1");
    EXPECT_EQ(call(arrget, {h, "k"}).result, "");
    EXPECT_EQ(call(arrget, {h, "j"}).result, "");
    EXPECT_EQ(keys_of(h), (entries{{"j", ""}, {"k", ""}}));
    drop(h);
}

TEST_F(Element, ArrinAndArrdropArgumentLists)
{
    std::string h = new_array();
    for (const char *k : {"a", "b", ""})
        ASSERT_EQ(call(arrset, {h, k, "v"}).rc, 0u);
    const struct {
        std::vector<arg> keys;
        const char *want;
    } in_cases[] = {
        {{"a"}, "1"},
        {{"a", "b"}, "1"},
        {{"a", "c"}, "0"},
        {{"c", "a"}, "0"},
        {{"a", arg::left_out(), "b"}, "1"}, // the empty key is present
        {{""}, "1"},
    };
    for (const auto &c : in_cases) {
        std::vector<arg> args{h};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(call(arrin, args).result, c.want);
    }
    ASSERT_EQ(call(arrdrop, {h, "a", "absent", arg::left_out()}).result, "0");
    EXPECT_EQ(keys_of(h), (entries{{"b", "v"}}));
    EXPECT_EQ(call(arrin, {h, "a", arg::left_out(), "b"}).result, "0");
    drop(h);
}

TEST_F(Element, DroppedArrayLeavesNothingBehind)
{
    // The fixture's heap check proves the default, the position and the
    // registry slot went with the array.
    std::string h = new_array({"d"});
    ASSERT_EQ(call(arrset, {h, "k", std::string(500, 'v')}).rc, 0u);
    ASSERT_EQ(call(arrdoover, {h}).rc, 0u);
    drop(h);
    EXPECT_EQ(call(arrget, {h, "k"}).rc, 22u);
    EXPECT_EQ(call(arrdrop, {h}).rc, 22u);
}

} // namespace
