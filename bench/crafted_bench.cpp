/*
 * crafted_bench.cpp - what keys from outside cost. Four tables, each
 * measured side by side in one run:
 *  - the index hash against the unseeded mix it replaced, ns per key, by
 *    key length;
 *  - each key family crafted to collide under that old mix (set, then get,
 *    of 40,000 and 80,000 keys through the C interface) against ordinary
 *    keys of the same length, with the growth from n to 2n (goals: at most
 *    3 times ordinary keys; t(2n) <= 2.5 t(n));
 *  - how four prefixed key shapes spread in the index at 10^6 keys, in
 *    groups a search reads (goals: at most 1.3 on average, 12 at most);
 *  - heap bytes per key at 10^6 keys (goal: at most 150).
 * A plain program, so that the same source is built for 32 bits too; the
 * figures are the best of REPEAT runs.
 */
#include "support/crafted_keys.h"
#include "support/index_spread.h"
#include "support/rx.h"
#include "table.h"

#include <malloc.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const int REPEAT = 5;

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The multiply of the mix the seeded hash replaced: in 32-bit builds it
// was two 64-bit multiplies, the first of them solvable for b.
uint64_t old_fold(uint64_t a, uint64_t b)
{
#ifdef __SIZEOF_INT128__
    return fold_multiply(a, b);
#else
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ b;
    x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93ull;
    return x ^ (x >> 29);
#endif
}

// The mix the seeded hash replaced: fixed public constants, the length
// XORed into the second word. Kept here only as the baseline.
uint32_t unseeded_hash(const unsigned char *p, size_t n)
{
    const uint64_t k1 = crafted::K1, k2 = crafted::K2;
    uint64_t a, b, h;
    if (n > 16) {
        const unsigned char *end = p + n;
        h = k1 ^ n;
        for (; end - p > 16; p += 16)
            h = old_fold(load64(p) ^ k1, load64(p + 8) ^ h);
        h = old_fold(load64(end - 16) ^ k2, load64(end - 8) ^ h);
        return fold32(h);
    }
    short_key_words(p, n, &a, &b);
    return fold32(old_fold(a ^ k1, b ^ k2 ^ n));
}

template <class F> double ns_per_key(const std::vector<std::string> &keys, F hash)
{
    double best = 1e9;
    volatile uint32_t sink = 0;
    for (int r = 0; r < REPEAT; ++r) {
        auto t0 = Clock::now();
        uint32_t acc = 0;
        for (int pass = 0; pass < 20; ++pass)
            for (const std::string &k : keys)
                acc += hash((const unsigned char *)k.data(), k.size());
        sink = sink + acc;
        best = std::min(best, seconds_since(t0) * 1e9 / (20.0 * keys.size()));
    }
    return best;
}

void hash_cost()
{
    printf("Index hash, ns per key: seeded (now) against the unseeded mix it "
           "replaced\n%8s %8s %8s %7s\n", "length", "seeded", "unseeded", "ratio");
    hash_seed seed = hash_seed_fresh();
    for (size_t len : {1, 2, 3, 4, 6, 8, 12, 16, 24, 100, 1000}) {
        std::vector<std::string> keys = crafted::ordinary_keys(len < 4 ? 4 : len, 4096);
        for (std::string &k : keys)
            k.resize(len);
        double now = ns_per_key(keys, [&](const unsigned char *p, size_t n) {
            return seeded_hash(p, n, &seed);
        });
        double old = ns_per_key(keys, unseeded_hash);
        printf("%8zu %8.2f %8.2f %7.2f\n", len, now, old, now / old);
    }
}

// Seconds to set every key into a new table and then get each one.
double set_and_get(const std::vector<std::string> &keys)
{
    std::vector<RXSTRING> rk;
    for (const std::string &k : keys)
        rk.push_back(rx(k));
    RXSTRING v = rx("value");
    double best = 1e9;
    for (int r = 0; r < REPEAT; ++r) {
        hash_table *t = kovane_new();
        auto t0 = Clock::now();
        for (const RXSTRING &k : rk)
            kovane_set(t, &k, &v);
        for (const RXSTRING &k : rk)
            if (!kovane_get(t, &k))
                printf("lost a key\n");
        best = std::min(best, seconds_since(t0));
        kovane_delete(t);
    }
    return best;
}

void crafted_keys()
{
    const size_t n = 40000;
    printf("\nCrafted keys: set then get, seconds (best of %d); goals: crafted / "
           "ordinary <= 3, crafted t(2n) / t(n) <= 2.5\n", REPEAT);
    printf("%-38s %9s %9s %9s %9s %6s %7s %7s\n", "family", "ordinary",
           "crafted", "ordinary", "crafted", "ratio", "growth", "growth");
    printf("%-38s %9s %9s %9s %9s %6s %7s %7s\n", "", "n=40000", "n=40000",
           "n=80000", "n=80000", "", "crafted", "ordin.");
    int met = 0, cells = 0;
    for (const crafted::family &f : crafted::families()) {
        double plain = set_and_get(crafted::ordinary_keys(f.length, n));
        double bad = set_and_get(crafted::family_keys(f, n));
        double plain2 = set_and_get(crafted::ordinary_keys(f.length, 2 * n));
        double bad2 = set_and_get(crafted::family_keys(f, 2 * n));
        bool ok = bad / plain <= 3 && bad2 / bad <= 2.5;
        met += ok;
        ++cells;
        printf("%-38s %9.4f %9.4f %9.4f %9.4f %6.2f %7.2f %7.2f %s\n", f.name,
               plain, bad, plain2, bad2, bad / plain, bad2 / bad,
               plain2 / plain, ok ? "ok" : "OVER");
    }
    printf("%d of %d families meet both goals.\n", met, cells);
}

// A search of a uniform hash at up to 7/8 full reads about 1.1 groups on
// average and, among 10^6 keys, rarely more than 6.
const double SPREAD_MEAN = 1.3;
const uint32_t SPREAD_LONGEST = 12;

void spread_at_a_million()
{
    const char *shapes[] = {"customer_account_%d", "customer%07d", "record-%d",
                            "user_id_%08d"};
    printf("\nIndex spread at 10^6 keys, in groups a search reads; goals: mean "
           "<= %.1f, longest <= %u\n%-22s %10s %12s %8s\n", SPREAD_MEAN, SPREAD_LONGEST, "keys",
           "mean probe", "longest", "groups");
    for (const char *shape : shapes) {
        hash_table *t = kovane_new();
        char buf[64];
        RXSTRING v = rx("v");
        for (int i = 0; i < 1000000; ++i) {
            int len = snprintf(buf, sizeof buf, shape, i);
            RXSTRING k = {(unsigned long)len, buf};
            kovane_set(t, &k, &v);
        }
        const key_index *ix = index_of(t);
        index_spread s = spread_of(ix);
        bool ok = s.mean_probe <= SPREAD_MEAN && s.longest_probe <= SPREAD_LONGEST;
        printf("%-22s %10.3f %12u %8u %s\n", shape, s.mean_probe, s.longest_probe,
               ix ? ix->group_mask + 1 : 0, ok ? "ok" : "OVER");
        kovane_delete(t);
    }
}

void memory_per_key()
{
    printf("\nHeap bytes per key at 10^6 keys (malloc's own count); goal: <= 150\n");
    for (const char *shape : {"%d", "customer%07d", "user_id_%08d"}) {
        struct mallinfo2 before = mallinfo2();
        hash_table *t = kovane_new();
        char buf[64], val[16];
        for (int i = 0; i < 1000000; ++i) {
            int len = snprintf(buf, sizeof buf, shape, i);
            int vlen = snprintf(val, sizeof val, "v%d", i % 1000);
            RXSTRING k = {(unsigned long)len, buf}, v = {(unsigned long)vlen, val};
            kovane_set(t, &k, &v);
        }
        struct mallinfo2 after = mallinfo2();
        double per = ((double)after.uordblks + after.hblkhd - before.uordblks -
                      before.hblkhd) / 1e6;
        printf("%-22s %7.1f %s\n", shape, per, per <= 150 ? "ok" : "OVER");
        kovane_delete(t);
    }
}

} // namespace

int main()
{
    printf("crafted_bench, %zu-bit build\n\n", sizeof(void *) * 8);
    hash_cost();
    crafted_keys();
    spread_at_a_million();
    memory_per_key();
    return 0;
}
