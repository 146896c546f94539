// Bad and large input in bulk through the REXX entry points: a million
// forged handles, keys and values of every byte, a 10 MB value and a
// 100 kB key, a stem of 200,000 variables each way, and a million keys in
// one array walked once each.
#include "standin/fixture.h"

#include <random>

namespace {

// Each test drives the entry points through call(), passing handles as raw byte strings, and drops
// the arrays it made. Random bytes come from generators with fixed seeds, so a failing run can be
// repeated. Checks inside the million-step loops are ASSERTs, so the first wrong answer ends the
// test.
class Bulk : public RexxLayer {};

TEST_F(Bulk, AMillionForgedHandlesAreAllRefused)
{
    // The arguments after the handle are well formed, so a refusal comes from the handle alone.
    struct taker {
        rexx_function *f;
        std::vector<arg> rest;
    };
    const taker takers[] = {
        {arrset, {"k", "v"}}, {arrget, {"k"}},   {arrdefault, {"d"}},
        {arrin, {"k"}},       {arrdrop, {"k"}},  {arrdrop, {}},
        {arrcopy, {}},        {arrdoover, {}},   {arrtostem, {"S"}},
    };
    std::vector<std::string> live = {new_array(), new_array({"d"}), new_array()};
    for (const std::string &h : live)
        ASSERT_EQ(call(arrset, {h, "k", "v"}).rc, 0u);
    std::mt19937_64 gen(2026);
    long refused = 0;
    const long N = 1000000;
    for (long i = 0; i < N; ++i) {
        // Three draws in four have exactly a handle's length; the rest run from empty to twice
        // that, 0 to 16 bytes with 8-byte pointers.
        size_t len = gen() % 4 ? sizeof(void *) : gen() % (2 * sizeof(void *) + 1);
        std::string h(len, '\0');
        for (char &c : h)
            c = (char)gen();
        // A random string may happen to equal a live handle; it must be skipped, since that call
        // would succeed and might drop the array.
        if (std::find(live.begin(), live.end(), h) != live.end())
            continue;
        const taker &t = takers[gen() % (sizeof takers / sizeof takers[0])];
        std::vector<arg> args{h};
        args.insert(args.end(), t.rest.begin(), t.rest.end());
        outcome o = call(t.f, args);
        ASSERT_EQ(o.rc, 22u) << "handle of " << len << " bytes";
        ASSERT_FALSE(o.touched);
        ++refused;
    }
    for (const std::string &h : live) {
        EXPECT_EQ(keys_of(h), (entries{{"k", "v"}}));
        drop(h);
    }
    EXPECT_TRUE(standin::variables().empty());
    printf("forged handles refused: %ld\n", refused);
}

TEST_F(Bulk, KeysAndValuesOfEveryByte)
{
    std::string h = new_array();
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back((char)b);
    // Each byte gives two keys, one of 1 byte and one of 257, so no two collide and the array ends
    // with 512.
    for (int b = 0; b < 256; ++b) {
        std::string key(1, (char)b);
        ASSERT_EQ(call(arrset, {h, key, key + all}).rc, 0u);
        ASSERT_EQ(call(arrset, {h, all + key, key}).rc, 0u);
    }
    for (int b = 0; b < 256; ++b) {
        std::string key(1, (char)b);
        EXPECT_EQ(call(arrget, {h, key}).result, key + all);
        EXPECT_EQ(call(arrget, {h, all + key}).result, key);
    }
    int walked = 0;
    // No key here is empty, so an empty result after the first step means the end. The limit of
    // 1000 stops a walk that never ends, and the count below then fails.
    for (outcome o = call(arrdoover, {h}); o.rc == 0 && walked < 1000;
         o = call(arrdoover, {h})) {
        if (o.result.empty() && walked > 0)
            break;
        ++walked;
    }
    EXPECT_EQ(walked, 512);
    drop(h);
}

TEST_F(Bulk, TenMegabyteValueAndHundredKilobyteKey)
{
    std::string h = new_array();
    std::string value(10 * 1024 * 1024, '\0');
    std::string key(100 * 1024, '\0');
    std::mt19937 gen(5);
    for (char &c : value)
        c = (char)gen();
    for (char &c : key)
        c = (char)('A' + gen() % 26);
    ASSERT_EQ(call(arrset, {h, key, value}).rc, 0u);
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of bytes.
    EXPECT_TRUE(call(arrget, {h, key}).result == value);
    EXPECT_TRUE(call(arrdoover, {h}).result == key);
    ASSERT_EQ(call(arrtostem, {h, "big"}).rc, 0u);
    EXPECT_TRUE(standin::variables()["BIG." + key] == value);
    drop(h);
}

TEST_F(Bulk, AStemOf200000VariablesEachWay)
{
    auto &vars = standin::variables();
    for (int i = 0; i < 200000; ++i)
        vars["X." + std::to_string(i)] = std::to_string(i * 3);
    outcome o = call(arrfromstem, {"x"});
    ASSERT_EQ(o.rc, 0u);
    EXPECT_EQ(keys_of(o.result).size(), 200000u);
    ASSERT_EQ(call(arrtostem, {o.result, "y"}).rc, 0u);
    // Steps of 997 sample 201 of the variables; the size check below covers the count of the rest,
    // 200,000 under each stem.
    for (int i = 0; i < 200000; i += 997)
        EXPECT_EQ(vars["Y." + std::to_string(i)], std::to_string(i * 3));
    EXPECT_EQ(vars.size(), 400000u);
    drop(o.result);
}

TEST_F(Bulk, AMillionKeysWalkedOnceEach)
{
    std::string h = new_array();
    const int N = 1000000;
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(call(arrset, {h, std::to_string(i), "v"}).rc, 0u);
    // One mark per key: a repeat fails at once, so a step count of N proves that none was missed.
    // The range check must come before the mark is read.
    std::vector<char> seen(N, 0);
    long steps = 0;
    for (;;) {
        outcome o = call(arrdoover, {h});
        ASSERT_EQ(o.rc, 0u);
        if (o.result.empty())
            break;
        int k = std::stoi(o.result);
        ASSERT_TRUE(k >= 0 && k < N);
        ASSERT_EQ(seen[k], 0) << "key " << k << " came twice";
        seen[k] = 1;
        ++steps;
    }
    EXPECT_EQ(steps, N);
    drop(h);
}

} // namespace
