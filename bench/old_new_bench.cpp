/*
 * old_new_bench.cpp - two builds of libkovane.so, an old one and a new
 * one, loaded side by side into one process with dlopen and timed on the
 * same work through the six C functions: filling a new table, setting
 * present keys again, getting present keys, getting absent keys, a full
 * walk, and dropping keys (put back untimed). Keys are of the four shapes
 * of keys.h, at N = 10,000 to 1,000,000 (further with -n). The two take
 * turns, old then new, for ROUNDS rounds (at least five), and each
 * operation's figure is the median over the rounds of new's time over
 * old's in that round, so that a slow spell of a shared machine weighs on
 * a single round. Bytes per key come from the heap's count (mallinfo2)
 * around a fill. Invariants: both libraries see the very same key and
 * value bytes, held in one arena; a table holds all N keys whenever an
 * operation other than fill starts, and at most one table is alive at a
 * time. Past FULL_UP_TO keys every operation but fill and walk works on
 * the first SLICE keys of a fixed shuffle, so that large N cost about a
 * fill each. A group starts with an untimed round of each library.
 * Results of the two (counts of hits, bytes walked) are compared, and a
 * difference is reported.
 *   old_new_bench [-r ROUNDS] [-n MAX_N] [-c CPU] OLD.so NEW.so
 */
#include "keys.h"
#include "kovane.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const size_t SIZES[] = {10000, 100000, 1000000, 10000000};
const size_t FULL_UP_TO = 100000; // largest N whose operations take all keys
// Keys per operation past FULL_UP_TO: each a few milliseconds of work or
// more at 10^6 keys, where the fill, which takes all N, is most of a round.
const size_t SLICE = 50000;
const char *const SHAPES[] = {"decimal", "words", "bytes8", "customer"};
const char *const OPS[] = {"fill", "set_existing", "get_hit", "get_miss", "walk", "drop"};
enum { FILL, SET_EXISTING, GET_HIT, GET_MISS, WALK, DROP, NOPS }; // into OPS

// One library's six functions, from its own handle.
struct Api {
    const char *path;
    void *handle;
    hash_table *(KOVANE_CALL *new_table)(void);
    int(KOVANE_CALL *set)(hash_table *, const RXSTRING *, const RXSTRING *);
    RXSTRING *(KOVANE_CALL *get)(hash_table *, const RXSTRING *);
    void(KOVANE_CALL *drop)(hash_table *, const RXSTRING *);
    void(KOVANE_CALL *delete_table)(hash_table *);
    int(KOVANE_CALL *iterate)(hash_table *, RXSTRING *, RXSTRING **, RXSTRING **);
};

bool resolve(void *handle, const char *name, void *out)
{
    void *f = dlsym(handle, name);
    if (!f)
        fprintf(stderr, "old_new_bench: %s\n", dlerror());
    memcpy(out, &f, sizeof f);
    return f != nullptr;
}

bool load(const char *path, Api *api)
{
    api->path = path;
    api->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!api->handle) {
        fprintf(stderr, "old_new_bench: %s\n", dlerror());
        return false;
    }
    return resolve(api->handle, "kovane_new", &api->new_table) &&
           resolve(api->handle, "kovane_set", &api->set) &&
           resolve(api->handle, "kovane_get", &api->get) &&
           resolve(api->handle, "kovane_drop", &api->drop) &&
           resolve(api->handle, "kovane_delete", &api->delete_table) &&
           resolve(api->handle, "kovane_iterate", &api->iterate);
}

// The file a library's kovane_new was really loaded from: two paths that
// name one file would share one copy.
const char *loaded_from(const Api &api)
{
    Dl_info info;
    void *f;
    memcpy(&f, &api.new_table, sizeof f);
    return dladdr(f, &info) && info.dli_fname ? info.dli_fname : "?";
}

// The keys and values of one (shape, N), their bytes in one arena: hits
// are the N keys set, misses N keys never set, values[v] the two value
// sets of equal lengths ("v..." and "w...").
struct Keys {
    std::vector<char> arena;
    std::vector<RXSTRING> hits, misses, values[2];
    std::vector<size_t> order; // a fixed shuffle of 0..N-1
    size_t timed; // how many of order the sliced operations take
};

// Copies n strings of s, from index from, into the arena at *at, and
// returns descriptors of the copies; *at moves past them.
std::vector<RXSTRING> pack(std::vector<char> &arena, size_t *at,
                           const std::vector<std::string> &s, size_t from, size_t n)
{
    std::vector<RXSTRING> rx(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string &k = s[from + i];
        memcpy(arena.data() + *at, k.data(), k.size());
        rx[i].strptr = arena.data() + *at;
        rx[i].strlength = k.size();
        *at += k.size();
    }
    return rx;
}

size_t total_bytes(const std::vector<std::string> &s)
{
    size_t t = 0;
    for (const std::string &k : s)
        t += k.size();
    return t;
}

void make_keys(int shape, size_t n, Keys *k)
{
    std::vector<std::string> keys = bench_keys_of(shape, n), values;
    char buf[16];
    for (int v = 0; v < 2; ++v)
        for (size_t i = 0; i < n; ++i) {
            snprintf(buf, sizeof buf, "%c%07zu", "vw"[v], i % 10000000);
            values.push_back(buf);
        }
    size_t at = 0;
    k->arena.assign(total_bytes(keys) + total_bytes(values), 0);
    k->hits = pack(k->arena, &at, keys, 0, n);
    k->misses = pack(k->arena, &at, keys, n, n);
    k->values[0] = pack(k->arena, &at, values, 0, n);
    k->values[1] = pack(k->arena, &at, values, n, n);
    k->order.resize(n);
    for (size_t i = 0; i < n; ++i)
        k->order[i] = i;
    uint64_t state = 77;
    for (size_t i = n - 1; i > 0; --i)
        std::swap(k->order[i], k->order[splitmix(state) % (i + 1)]);
    k->timed = n <= FULL_UP_TO ? n : SLICE;
}

size_t heap_in_use()
{
    // Large arrays come from mmap, which uordblks leaves out.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One library's round on one key set: ns per operation for each of OPS,
// what each operation returned (to compare the two), and bytes per key.
struct Round {
    double ns[NOPS];
    size_t result[NOPS];
    double bytes_per_key;
};

hash_table *timed_fill(const Api &a, const Keys &k, Round *r)
{
    size_t n = k.hits.size(), before = heap_in_use(), ok = 0;
    Clock::time_point t0 = Clock::now();
    hash_table *t = a.new_table();
    for (size_t i = 0; i < n; ++i)
        ok += (size_t)a.set(t, &k.hits[i], &k.values[0][i]);
    r->ns[FILL] = seconds_since(t0) * 1e9 / (double)n;
    r->result[FILL] = ok;
    r->bytes_per_key = (double)(heap_in_use() - before) / (double)n;
    return t;
}

void timed_sets(const Api &a, hash_table *t, const Keys &k, Round *r)
{
    size_t ok = 0;
    Clock::time_point t0 = Clock::now();
    for (size_t j = 0; j < k.timed; ++j) {
        size_t i = k.order[j];
        ok += (size_t)a.set(t, &k.hits[i], &k.values[1][i]);
    }
    r->ns[SET_EXISTING] = seconds_since(t0) * 1e9 / (double)k.timed;
    r->result[SET_EXISTING] = ok;
}

void timed_gets(const Api &a, hash_table *t, const Keys &k, int op, Round *r)
{
    const RXSTRING *keys = op == GET_HIT ? k.hits.data() : k.misses.data();
    size_t found = 0;
    Clock::time_point t0 = Clock::now();
    for (size_t j = 0; j < k.timed; ++j) {
        RXSTRING *v = a.get(t, &keys[k.order[j]]);
        found += v ? v->strlength : 0;
    }
    r->ns[op] = seconds_since(t0) * 1e9 / (double)k.timed;
    r->result[op] = found;
}

void timed_walk(const Api &a, hash_table *t, const Keys &k, Round *r)
{
    size_t bytes = 0;
    RXSTRING *key = nullptr, *value = nullptr;
    Clock::time_point t0 = Clock::now();
    for (RXSTRING *cur = nullptr; a.iterate(t, cur, &key, &value); cur = key)
        bytes += key->strlength + value->strlength;
    r->ns[WALK] = seconds_since(t0) * 1e9 / (double)k.hits.size();
    r->result[WALK] = bytes;
}

// Drops the slice, timed, then puts it back untimed with the values it had.
void timed_drops(const Api &a, hash_table *t, const Keys &k, Round *r)
{
    Clock::time_point t0 = Clock::now();
    for (size_t j = 0; j < k.timed; ++j)
        a.drop(t, &k.hits[k.order[j]]);
    r->ns[DROP] = seconds_since(t0) * 1e9 / (double)k.timed;
    size_t ok = 0;
    for (size_t j = 0; j < k.timed; ++j) {
        size_t i = k.order[j];
        ok += (size_t)a.set(t, &k.hits[i], &k.values[1][i]);
    }
    r->result[DROP] = ok;
}

Round one_round(const Api &a, const Keys &k)
{
    Round r;
    hash_table *t = timed_fill(a, k, &r);
    timed_sets(a, t, k, &r);
    timed_gets(a, t, k, GET_HIT, &r);
    timed_gets(a, t, k, GET_MISS, &r);
    timed_walk(a, t, k, &r);
    timed_drops(a, t, k, &r);
    a.delete_table(t);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Per operation: the median of each side's times and of the per-round
// ratios new / old, with the ratios' spread.
void print_group(int shape, size_t n, const std::vector<Round> &olds,
                 const std::vector<Round> &news)
{
    for (int op = 0; op < NOPS; ++op) {
        std::vector<double> o, w, ratio;
        bool same = true;
        for (size_t i = 0; i < olds.size(); ++i) {
            o.push_back(olds[i].ns[op]);
            w.push_back(news[i].ns[op]);
            ratio.push_back(news[i].ns[op] / olds[i].ns[op]);
            same = same && olds[i].result[op] == news[i].result[op];
        }
        auto range = std::minmax_element(ratio.begin(), ratio.end());
        printf("%-9s %8zu %-13s %8.1f %8.1f %7.3f  %5.2f..%-5.2f%s\n", SHAPES[shape],
               n, OPS[op], median(o), median(w), median(ratio), *range.first,
               *range.second, same ? "" : "  RESULTS DIFFER");
    }
    printf("%-9s %8zu %-13s %8.1f %8.1f %7.3f\n", SHAPES[shape], n, "bytes/key",
           olds[0].bytes_per_key, news[0].bytes_per_key,
           news[0].bytes_per_key / olds[0].bytes_per_key);
}

void run_group(const Api &old_lib, const Api &new_lib, int shape, size_t n, int rounds)
{
    Keys k;
    make_keys(shape, n, &k);
    // Untimed: faults the heap and code in. Warming with the old library
    // alone past FULL_UP_TO was tried: the median fill ratio of two equal
    // libraries at 10^6 keys moved to 1.2-1.3, from 1.0.
    one_round(old_lib, k);
    one_round(new_lib, k);
    std::vector<Round> olds, news;
    for (int i = 0; i < rounds; ++i) {
        olds.push_back(one_round(old_lib, k));
        news.push_back(one_round(new_lib, k));
    }
    print_group(shape, n, olds, news);
    fflush(stdout);
}

struct Options {
    int rounds = 5;
    size_t max_n = 1000000;
    int cpu = -1;
    const char *old_path = nullptr, *new_path = nullptr;
};

bool parse(int argc, char **argv, Options *o)
{
    int c;
    while ((c = getopt(argc, argv, "r:n:c:")) != -1) {
        if (c == 'r')
            o->rounds = atoi(optarg);
        else if (c == 'n')
            o->max_n = (size_t)strtoull(optarg, nullptr, 10);
        else if (c == 'c')
            o->cpu = atoi(optarg);
        else
            return false;
    }
    if (argc - optind != 2 || o->rounds < 5)
        return false;
    o->old_path = argv[optind];
    o->new_path = argv[optind + 1];
    return true;
}

void pin(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        perror("old_new_bench: sched_setaffinity");
}

void print_header(const Api &o, const Api &w, const Options &opt)
{
    printf("old: %s\nnew: %s\n%d-bit, %d rounds (old, then new), %s; past "
           "N=%zu the operations but fill and walk take %zu keys\n",
           loaded_from(o), loaded_from(w), (int)(8 * sizeof(void *)), opt.rounds,
           opt.cpu >= 0 ? "pinned" : "not pinned", FULL_UP_TO, SLICE);
    printf("ns per operation (median of rounds); new/old = median of the "
           "rounds' ratios, then their range\n");
    printf("%-9s %8s %-13s %8s %8s %7s  %s\n", "keys", "N", "op", "old", "new",
           "new/old", "range");
}

} // namespace

int main(int argc, char **argv)
{
    Options opt;
    if (!parse(argc, argv, &opt)) {
        fprintf(stderr, "usage: old_new_bench [-r ROUNDS>=5] [-n MAX_N] [-c CPU] "
                        "OLD.so NEW.so\n");
        return 2;
    }
    Api old_lib, new_lib;
    if (!load(opt.old_path, &old_lib) || !load(opt.new_path, &new_lib))
        return 1;
    if (opt.cpu >= 0)
        pin(opt.cpu);
    print_header(old_lib, new_lib, opt);
    const char *only = getenv("OLD_NEW_SHAPE"); // one shape, by name
    for (int shape = 0; shape < KEY_SHAPES; ++shape)
        for (size_t n : SIZES) {
            bool wide = n < 10000000 || shape == KEYS_DECIMAL || shape == KEYS_CUSTOMER;
            if (n <= opt.max_n && wide && (!only || strcmp(only, SHAPES[shape]) == 0))
                run_group(old_lib, new_lib, shape, n, opt.rounds);
        }
    return 0;
}
