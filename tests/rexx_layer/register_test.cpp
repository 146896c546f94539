// Registration: arrloadfuncs registers the 16 upper-case names in table
// order (the 13 exported functions, then the three that are not) and
// arrdropfuncs withdraws them all; arrversion ignores arguments.
#include "standin/fixture.h"

namespace {

class Register : public RexxLayer {};

const std::vector<std::string> names = {
    "ARRNEW",      "ARRSET",     "ARRGET",       "ARRIN",
    "ARRDROP",     "ARRDOOVER",  "ARRCOPY",      "ARRTOSTEM",
    "ARRFROMSTEM", "ARRDEFAULT", "ARRVERSION",   "ARRLOADFUNCS",
    "ARRDROPFUNCS", "ARRCOUNT",   "ARRKEYS",      "ARRERROR",
};

TEST_F(Register, LoadAndDropEveryFunction)
{
    outcome o = call(arrloadfuncs, {});
    EXPECT_EQ(o.rc, 0u);
    EXPECT_EQ(o.result, "0");
    EXPECT_EQ(standin::registered(), names);
    EXPECT_EQ(call(arrdropfuncs, {"x"}).rc, 22u);
    EXPECT_EQ(standin::registered(), names);
    o = call(arrdropfuncs, {});
    EXPECT_EQ(o.rc, 0u);
    EXPECT_EQ(o.result, "0");
    EXPECT_TRUE(standin::registered().empty());
}

TEST_F(Register, VersionWhateverTheArguments)
{
    const std::vector<std::vector<arg>> calls = {
        {}, {"anything", "2"}, {arg::left_out()}};
    for (const auto &args : calls) {
        outcome o = call(arrversion, args);
        EXPECT_EQ(o.rc, 0u);
        EXPECT_EQ(o.result, "1.0.0");
    }
}

} // namespace
