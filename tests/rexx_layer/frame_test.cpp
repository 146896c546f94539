// The checks every function runs before it does anything: argument count
// (no descriptor beyond argc is read), handle length, whether the handle
// names a live array (forged, zeroed and dropped ones never reach memory),
// then a left-out key; and the rule for copying a result out.
#include "standin/fixture.h"

namespace {

struct handle_taker {
    const char *name;
    rexx_function *f;
    std::vector<arg> rest; // arguments after the handle for a valid call
};

const handle_taker takers[] = {
    {"arrset", arrset, {"k", "v"}},
    {"arrget", arrget, {"k"}},
    {"arrdefault", arrdefault, {"d"}},
    {"arrin", arrin, {"k"}},
    {"arrdrop", arrdrop, {"k"}},
    {"arrcopy", arrcopy, {}},
    {"arrdoover", arrdoover, {}},
    {"arrtostem", arrtostem, {"X."}},
    {"arrcount", arrcount, {}},
    {"arrkeys", arrkeys, {"K."}},
};

std::vector<arg> with_handle(const std::string &h, const std::vector<arg> &rest)
{
    std::vector<arg> args{h};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

class Frame : public RexxLayer {};

TEST_F(Frame, WrongCountIsRefusedWithoutReadingArguments)
{
    // Each call passes exactly argc descriptors (none at all for 0), so a
    // read past them would show under the sanitizers.
    const struct {
        rexx_function *f;
        size_t argc;
    } cases[] = {
        {arrnew, 2},     {arrset, 0},      {arrset, 1},    {arrset, 2},
        {arrset, 4},     {arrget, 0},      {arrget, 1},    {arrget, 3},
        {arrdefault, 1}, {arrdefault, 3},  {arrin, 0},     {arrin, 1},
        {arrdrop, 0},    {arrcopy, 0},     {arrcopy, 2},   {arrdoover, 0},
        {arrdoover, 3},  {arrtostem, 1},   {arrtostem, 3}, {arrfromstem, 0},
        {arrfromstem, 2}, {arrloadfuncs, 1}, {arrdropfuncs, 1},
        {arrcount, 0},   {arrcount, 2},    {arrkeys, 1},   {arrkeys, 4},
        {arrerror, 1},
    };
    for (const auto &c : cases) {
        std::vector<arg> args(c.argc, arg("not a handle"));
        outcome o = call(c.f, args);
        EXPECT_EQ(o.rc, 22u) << "argc " << c.argc;
        EXPECT_FALSE(o.touched);
    }
    EXPECT_TRUE(standin::registered().empty());
}

TEST_F(Frame, HandlesThatNameNoLiveArrayAreRefused)
{
    std::string live = new_array();
    std::string dropped = new_array();
    drop(dropped);
    std::string zeros(sizeof(void *), '\0');
    // Addresses that would fault if anything were read through them.
    std::string unmapped(sizeof(void *), '\0');
    unmapped[0] = 0x10;
    std::string ones(sizeof(void *), '\xFF');
    std::string shifted = live;
    shifted[0] = (char)(shifted[0] + 8);
    const std::string bad[] = {
        "",     live.substr(1), live + "x", dropped, zeros,
        unmapped, ones,        shifted,
    };
    for (const handle_taker &t : takers) {
        for (const std::string &h : bad) {
            outcome o = call(t.f, with_handle(h, t.rest));
            EXPECT_EQ(o.rc, 22u) << t.name << " with a handle of "
                                 << h.size() << " bytes";
            EXPECT_FALSE(o.touched) << t.name;
        }
        // A left-out handle is refused just the same.
        EXPECT_EQ(call(t.f, with_handle("", t.rest)).rc, 22u);
        std::vector<arg> omitted = with_handle("", t.rest);
        omitted[0] = arg::left_out();
        EXPECT_EQ(call(t.f, omitted).rc, 22u) << t.name;
    }
    EXPECT_TRUE(standin::requests().empty()) << "no stem was touched";
    EXPECT_TRUE(keys_of(live).empty());
    drop(live);
}

TEST_F(Frame, TheHandleIsCheckedBeforeTheKey)
{
    // A bad handle with a left-out key is a bad call either way, but the
    // good handle with a left-out key must be refused for the key alone.
    std::string h = new_array();
    for (rexx_function *f : {arrset, arrget, arrin}) {
        std::vector<arg> args{h, arg::left_out(), "v"};
        if (f != arrset)
            args.pop_back();
        EXPECT_EQ(call(f, args).rc, 22u);
    }
    EXPECT_TRUE(keys_of(h).empty());
    drop(h);
}

TEST_F(Frame, ResultsUpTo256BytesUseTheSuppliedBuffer)
{
    std::string h = new_array();
    const size_t sizes[] = {0, 1, 255, 256, 257, 100000};
    for (size_t n : sizes) {
        std::string value(n, 'v');
        ASSERT_EQ(call(arrset, {h, "k", value}).rc, 0u);
        long before = standin::results_out();
        char buffer[RXAUTOBUFLEN];
        RXSTRING argv[2] = {rx(h), rx("k")};
        RXSTRING ret = {RXAUTOBUFLEN, buffer};
        ASSERT_EQ(arrget("ARRGET", 2, argv, "", &ret), 0u);
        EXPECT_EQ(ret.strlength, n);
        EXPECT_EQ(ret.strptr == buffer, n <= 256) << n << " bytes";
        EXPECT_EQ(std::string(ret.strptr, ret.strlength), value);
        if (ret.strptr != buffer)
            standin::free_result(ret.strptr);
        EXPECT_EQ(standin::results_out(), before);
    }
    drop(h);
}

TEST_F(Frame, ALongResultThatCannotBeHadIsOutOfMemory)
{
    std::string h = new_array();
    std::string long_key(300, 'k');
    ASSERT_EQ(call(arrset, {h, long_key, std::string(257, 'v')}).rc, 0u);
    standin::refuse_results_from(1);
    EXPECT_EQ(call(arrget, {h, long_key}).rc, 5u);
    EXPECT_EQ(call(arrdoover, {h}).rc, 5u);
    EXPECT_EQ(position_of(h), "(start)") << "a failed step moves nothing";
    standin::refuse_results_from(0);
    outcome o = call(arrdoover, {h});
    EXPECT_EQ(o.rc, 0u);
    EXPECT_EQ(o.result, long_key);
    EXPECT_EQ(position_of(h), long_key);
    drop(h);
}

} // namespace
