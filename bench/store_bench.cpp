/*
 * store_bench.cpp - the C-level benchmark: kovane_set of new keys and of
 * present ones, kovane_get (hits and misses), kovane_drop and a full
 * kovane_iterate walk, each measured side by side in one run against the
 * hash maps C++ programs use, each holding <std::string, std::string>,
 * filled with insert_or_assign and no reserve: std::unordered_map always,
 * and boost::unordered_flat_map, absl::flat_hash_map and tsl::robin_map
 * when their headers are installed. Keys are of four shapes (keys.h), at
 * N = 10,000 to 1,000,000. After Google Benchmark's console output it
 * prints time per operation for each, kovane's ratio to the best peer, a
 * check of the goals (at most 1.5 times the best peer for every
 * operation but the walk, 3 times for the walk) and the bytes per key
 * each holds, from the heap's own count.
 *
 * Up to FULL_UP_TO keys an iteration does an operation on every key. Past
 * it, an iteration other than a walk works on one slice of SLICE keys of
 * the shuffled order on a full table, so that a store whose cost grows
 * with N still finishes in minutes: set then re-inserts keys it dropped
 * untimed, drop removes keys it then re-inserts untimed. Invariant: a
 * shared table or map holds all N keys between iterations; the read-only
 * one is never changed. One shape runs at a time, its benchmarks
 * interleaved, and its structures are freed before the next, so that the
 * process never holds more than one shape's.
 */
#include "keys.h"
#include "support/rx.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#if __has_include(<boost/unordered/unordered_flat_map.hpp>)
#include <boost/unordered/unordered_flat_map.hpp>
#define HAVE_BOOST 1
#endif
#if __has_include(<absl/container/flat_hash_map.h>) && defined(KOVANE_BENCH_ABSL)
#include <absl/container/flat_hash_map.h>
#define HAVE_ABSL 1
#endif
#if __has_include(<tsl/robin_map.h>)
#include <tsl/robin_map.h>
#define HAVE_TSL 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
using StdMap = std::unordered_map<std::string, std::string>;

const size_t SIZES[] = {10000, 100000, 1000000};
const size_t FULL_UP_TO = 100000; // largest N done whole per iteration
const size_t SLICE = 20000; // keys per iteration past FULL_UP_TO
const int BIG_REPETITIONS = 3; // past FULL_UP_TO, whatever the flags say
const double GOAL_RATIO = 1.5, WALK_GOAL_RATIO = 3.0;
const char *const SHAPES[] = {"decimal", "words", "bytes8", "customer"};
const char *const OPS[] = {"set",      "set_existing", "get_hit",
                           "get_miss", "drop",         "walk"};
enum { SET, SET_EXISTING, GET_HIT, GET_MISS, DROP, WALK }; // into OPS

bool reads_only(int op)
{
    return op == GET_HIT || op == GET_MISS || op == WALK;
}

// The descriptors point into the strings, so every side reads the very
// same key bytes and none pays for building a key inside the timed loop.
// The two value sets, "v..." and "w...", have the same length, so giving
// a key the other one is an update in place wherever a store does those.
struct KeySet {
    std::vector<std::string> hits, misses, values[2];
    std::vector<RXSTRING> rx_hits, rx_misses, rx_values[2];
    std::vector<size_t> order; // a fixed shuffle of 0..N-1
};

std::unique_ptr<KeySet> make_keys(int shape, size_t n)
{
    auto ks = std::make_unique<KeySet>();
    // Decimal misses are the next N numbers: what a caller probes when it
    // asks for an index past the end.
    std::vector<std::string> all = bench_keys_of(shape, n);
    ks->hits.assign(all.begin(), all.begin() + n);
    ks->misses.assign(all.begin() + n, all.end());
    char buf[16];
    for (size_t i = 0; i < n; ++i)
        for (int v = 0; v < 2; ++v) {
            snprintf(buf, sizeof buf, "%c%07zu", "vw"[v], i % 10000000);
            ks->values[v].push_back(buf);
        }
    for (size_t i = 0; i < n; ++i) {
        ks->rx_hits.push_back(rx(ks->hits[i]));
        ks->rx_misses.push_back(rx(ks->misses[i]));
        for (int v = 0; v < 2; ++v)
            ks->rx_values[v].push_back(rx(ks->values[v][i]));
        ks->order.push_back(i);
    }
    // Probing in insertion order would favour whichever structure keeps
    // insertion order in memory; a shuffle treats all alike.
    uint64_t state = 77;
    for (size_t i = n - 1; i > 0; --i)
        std::swap(ks->order[i], ks->order[splitmix(state) % (i + 1)]);
    return ks;
}

std::map<std::pair<int, size_t>, std::unique_ptr<KeySet>> key_cache;

const KeySet &keys(int shape, size_t n)
{
    auto &slot = key_cache[{shape, n}];
    if (!slot)
        slot = make_keys(shape, n);
    return *slot;
}

// The keys of the shuffled order one iteration works on: all of them up
// to FULL_UP_TO; past that, in turn each of the N / SLICE slices of SLICE
// keys, counted per benchmark, so repetitions visit different keys.
struct Slice {
    const size_t *begin, *end;
    size_t index; // which slice, for the value set it holds
};

Slice next_slice(const KeySet &ks, int impl, int op)
{
    size_t n = ks.order.size();
    if (n <= FULL_UP_TO)
        return {ks.order.data(), ks.order.data() + n, 0};
    static std::map<std::tuple<const KeySet *, int, int>, size_t> turn;
    size_t i = turn[{&ks, impl, op}]++ % (n / SLICE);
    const size_t *b = ks.order.data() + i * SLICE;
    return {b, b + SLICE, i};
}

size_t slices(size_t n)
{
    return n <= FULL_UP_TO ? 1 : n / SLICE;
}

// get and walk only read, so each repetition reuses one filled structure
// per key set; the operations that write share a second one, the work
// structure, which they leave holding all N keys again; held[s] says
// which value set slice s holds, so set_existing always changes values.
// The kovane side keeps its table in a Table, which deletes it.
struct Table {
    hash_table *t;
    explicit Table(hash_table *table) : t(table) {}
    ~Table() { kovane_delete(t); }
};

template <typename T> struct Shared {
    std::unique_ptr<T> data;
    std::vector<int> held;
};

std::vector<std::function<void()>> releases; // one per structure type used

template <typename T> struct SharedCache {
    static std::map<std::tuple<int, size_t, bool>, std::unique_ptr<Shared<T>>> &
    get()
    {
        static std::map<std::tuple<int, size_t, bool>,
                        std::unique_ptr<Shared<T>>> cache;
        static bool noted = false;
        if (!noted) {
            noted = true;
            releases.push_back([] { get().clear(); });
        }
        return cache;
    }
};

template <typename T>
Shared<T> &shared(int shape, size_t n, bool work,
                  std::unique_ptr<T> (*fill)(const KeySet &))
{
    auto &s = SharedCache<T>::get()[{shape, n, work}];
    if (!s)
        s.reset(new Shared<T>{fill(keys(shape, n)),
                              std::vector<int>(slices(n), 0)});
    return *s;
}

std::unique_ptr<Table> filled_table(const KeySet &ks)
{
    auto t = std::make_unique<Table>(kovane_new());
    for (size_t i = 0; i < ks.hits.size(); ++i)
        kovane_set(t->t, &ks.rx_hits[i], &ks.rx_values[0][i]);
    return t;
}

template <typename M> std::unique_ptr<M> filled_map(const KeySet &ks)
{
    auto m = std::make_unique<M>();
    for (size_t i = 0; i < ks.hits.size(); ++i)
        m->insert_or_assign(ks.hits[i], ks.values[0][i]);
    return m;
}

// Each iteration does its operations under a steady clock; building and
// freeing the structures happens outside it (manual time), so set and drop
// can start from an empty / full structure every time without the cost of
// pausing the library's timers.
struct Timer {
    benchmark::State &state;
    size_t ops_per_iteration;
    double total = 0;
    Clock::time_point t0;
    void start() { t0 = Clock::now(); }
    void stop()
    {
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    ~Timer()
    {
        double ops = (double)state.iterations() * (double)ops_per_iteration;
        state.counters["ns_per_op"] = ops > 0 ? total * 1e9 / ops : 0;
        state.SetItemsProcessed((int64_t)ops);
    }
};

size_t ops_per_iteration(int op, size_t n)
{
    return op == WALK || n <= FULL_UP_TO ? n : SLICE;
}

// Which shared structure an operation uses, if any: the read-only one for
// get and walk, the work one for set_existing and, past FULL_UP_TO, for
// set and drop.
int uses_shared(int op, size_t n)
{
    if (reads_only(op))
        return 1;
    return op == SET_EXISTING || n > FULL_UP_TO ? 2 : 0;
}

// The operations each side is measured on, the same work on the same
// keys: kovane's through the C interface, a map's through its own.
struct KovaneOps {
    typedef Table Store;
    static std::unique_ptr<Table> fill(const KeySet &ks) { return filled_table(ks); }
    static std::unique_ptr<Table> empty() { return std::make_unique<Table>(kovane_new()); }
    static size_t set(Table &t, const KeySet &ks, size_t i, int v)
    {
        return (size_t)kovane_set(t.t, &ks.rx_hits[i], &ks.rx_values[v][i]);
    }
    static size_t drop(Table &t, const KeySet &ks, size_t i)
    {
        kovane_drop(t.t, &ks.rx_hits[i]);
        return 0;
    }
    static size_t get(Table &t, const RXSTRING *rxk, const std::string *, size_t i)
    {
        RXSTRING *v = kovane_get(t.t, &rxk[i]);
        return v ? v->strlength : 1;
    }
    static size_t walk(Table &t)
    {
        size_t sink = 0;
        RXSTRING *k = nullptr, *v = nullptr;
        for (RXSTRING *cur = nullptr; kovane_iterate(t.t, cur, &k, &v); cur = k)
            sink += k->strlength + v->strlength;
        return sink;
    }
};

template <typename M> struct MapOps {
    typedef M Store;
    static std::unique_ptr<M> fill(const KeySet &ks) { return filled_map<M>(ks); }
    static std::unique_ptr<M> empty() { return std::make_unique<M>(); }
    static size_t set(M &m, const KeySet &ks, size_t i, int v)
    {
        return m.insert_or_assign(ks.hits[i], ks.values[v][i]).second;
    }
    static size_t drop(M &m, const KeySet &ks, size_t i)
    {
        return m.erase(ks.hits[i]);
    }
    static size_t get(M &m, const RXSTRING *, const std::string *k, size_t i)
    {
        auto it = m.find(k[i]);
        return it != m.end() ? it->second.size() : 1;
    }
    static size_t walk(M &m)
    {
        size_t sink = 0;
        for (const auto &kv : m)
            sink += kv.first.size() + kv.second.size();
        return sink;
    }
};

// Up to FULL_UP_TO keys set and drop start from an empty and a full
// structure of their own; past it they work on the work one (see churn).
template <typename Ops> size_t run_fresh(Timer &timer, int op, const KeySet &ks)
{
    size_t sink = 0, n = ks.hits.size();
    if (op == SET) {
        // A fresh structure each time: clearing would keep the grown
        // arrays and spare the maps the rehashing kovane never does.
        auto s = Ops::empty();
        timer.start();
        for (size_t i = 0; i < n; ++i)
            sink += Ops::set(*s, ks, i, 0);
        timer.stop();
    } else {
        auto s = Ops::fill(ks);
        timer.start();
        for (size_t i : ks.order)
            sink += Ops::drop(*s, ks, i);
        timer.stop();
    }
    return sink;
}

// set times putting back a slice dropped untimed; drop times dropping it
// and puts it back untimed. Either way the structure is full again after.
template <typename Ops>
size_t run_churn(Timer &timer, int impl, int op, const KeySet &ks,
                 Shared<typename Ops::Store> &w)
{
    Slice s = next_slice(ks, impl, op);
    int held = w.held[s.index];
    size_t sink = 0;
    if (op == SET) {
        for (const size_t *i = s.begin; i != s.end; ++i)
            Ops::drop(*w.data, ks, *i);
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            sink += Ops::set(*w.data, ks, *i, held);
        timer.stop();
    } else {
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            sink += Ops::drop(*w.data, ks, *i);
        timer.stop();
        for (const size_t *i = s.begin; i != s.end; ++i)
            Ops::set(*w.data, ks, *i, held);
    }
    return sink;
}

template <typename Ops>
size_t run_rewrite(Timer &timer, int impl, const KeySet &ks,
                   Shared<typename Ops::Store> &w)
{
    Slice s = next_slice(ks, impl, SET_EXISTING);
    int held = w.held[s.index] ^= 1;
    size_t sink = 0;
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i)
        sink += Ops::set(*w.data, ks, *i, held);
    timer.stop();
    return sink;
}

template <typename Ops>
size_t run_read(Timer &timer, int impl, int op, const KeySet &ks,
                typename Ops::Store &store)
{
    size_t sink = 0;
    if (op == WALK) {
        timer.start();
        sink = Ops::walk(store);
        timer.stop();
        return sink;
    }
    Slice s = next_slice(ks, impl, op);
    const RXSTRING *rxk = op == GET_HIT ? ks.rx_hits.data() : ks.rx_misses.data();
    const std::string *k = op == GET_HIT ? ks.hits.data() : ks.misses.data();
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i)
        sink += Ops::get(store, rxk, k, *i);
    timer.stop();
    return sink;
}

template <typename Ops>
void run_bench(benchmark::State &state, int impl, int op, int shape, size_t n)
{
    typedef typename Ops::Store Store;
    const KeySet &ks = keys(shape, n);
    Timer timer{state, ops_per_iteration(op, n)};
    int use = uses_shared(op, n);
    Shared<Store> *sh = use ? &shared<Store>(shape, n, use == 2, Ops::fill) : nullptr;
    for (auto _ : state) {
        size_t sink;
        if (reads_only(op))
            sink = run_read<Ops>(timer, impl, op, ks, *sh->data);
        else if (op == SET_EXISTING)
            sink = run_rewrite<Ops>(timer, impl, ks, *sh);
        else if (sh)
            sink = run_churn<Ops>(timer, impl, op, ks, *sh);
        else
            sink = run_fresh<Ops>(timer, op, ks);
        benchmark::DoNotOptimize(sink);
    }
}

// Bytes the heap handed out for a structure of all N keys, per key.
template <typename Ops> double bytes_per_key(const KeySet &ks)
{
    // Large arrays come from mmap, which uordblks leaves out.
    struct mallinfo2 m = mallinfo2();
    size_t before = m.uordblks + m.hblkhd;
    auto s = Ops::fill(ks);
    m = mallinfo2();
    size_t after = m.uordblks + m.hblkhd;
    return (double)(after - before) / (double)ks.hits.size();
}

struct Impl {
    const char *name;
    void (*bench)(benchmark::State &, int, int, int, size_t);
    double (*bytes)(const KeySet &);
};

const Impl IMPLS[] = {
    {"kovane", run_bench<KovaneOps>, bytes_per_key<KovaneOps>},
    {"std", run_bench<MapOps<StdMap>>, bytes_per_key<MapOps<StdMap>>},
#ifdef HAVE_BOOST
    {"boost", run_bench<MapOps<boost::unordered_flat_map<std::string, std::string>>>,
     bytes_per_key<MapOps<boost::unordered_flat_map<std::string, std::string>>>},
#endif
#ifdef HAVE_ABSL
    {"absl", run_bench<MapOps<absl::flat_hash_map<std::string, std::string>>>,
     bytes_per_key<MapOps<absl::flat_hash_map<std::string, std::string>>>},
#endif
#ifdef HAVE_TSL
    {"tsl", run_bench<MapOps<tsl::robin_map<std::string, std::string>>>,
     bytes_per_key<MapOps<tsl::robin_map<std::string, std::string>>>},
#endif
};
const int NIMPLS = (int)(sizeof IMPLS / sizeof IMPLS[0]);
const int SIZE_COUNT = (int)(sizeof SIZES / sizeof SIZES[0]);

std::string bench_name(int impl, int op, int shape, size_t n)
{
    return std::string(OPS[op]) + "/" + SHAPES[shape] + "/" +
           IMPLS[impl].name + "/" + std::to_string(n);
}

// Shows one console line per benchmark, its median over the repetitions
// (or its single run), in registration order once all have run - with
// interleaving they finish in random order - and remembers each time per
// operation for the tables printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::vector<std::string> order; // names in registration order
    std::map<std::string, double> ns_per_op;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With interleaving, single repetitions arrive in calls of their
        // own and the aggregates after the last one.
        for (const Run &r : runs) {
            bool wanted = r.run_type == Run::RT_Aggregate
                              ? r.aggregate_name == "median"
                              : r.repetitions <= 1;
            if (!wanted)
                continue;
            held_.push_back(r);
            auto c = r.counters.find("ns_per_op");
            if (!r.error_occurred && c != r.counters.end())
                ns_per_op[r.run_name.function_name] = c->second.value;
        }
    }

    void Finalize() override
    {
        auto rank = [&](const Run &r) {
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == r.run_name.function_name)
                    return i;
            return order.size();
        };
        std::stable_sort(held_.begin(), held_.end(),
                         [&](const Run &a, const Run &b) {
                             return rank(a) < rank(b);
                         });
        if (!held_.empty())
            ConsoleReporter::ReportRuns(held_);
        held_.clear();
    }

    // ns per operation, or -1 for a benchmark that did not run.
    double ns(int impl, int op, int shape, size_t n) const
    {
        auto it = ns_per_op.find(bench_name(impl, op, shape, n));
        return it == ns_per_op.end() || it->second <= 0 ? -1.0 : it->second;
    }

    // The fastest peer's ns per operation (its index in best), or -1.
    double best_peer(int op, int shape, size_t n, int *best) const
    {
        double b = -1;
        for (int impl = 1; impl < NIMPLS; ++impl) {
            double t = ns(impl, op, shape, n);
            if (t >= 0 && (b < 0 || t < b)) {
                b = t;
                *best = impl;
            }
        }
        return b;
    }

private:
    std::vector<Run> held_;
};

void print_times(const RatioReporter &rep)
{
    printf("\nns per operation (median); ratio = kovane / best peer; goal: "
           "ratio <= %.1f, walk <= %.1f\n",
           GOAL_RATIO, WALK_GOAL_RATIO);
    printf("%-13s %-9s %8s", "op", "keys", "N");
    for (int impl = 0; impl < NIMPLS; ++impl)
        printf(" %8s", IMPLS[impl].name);
    printf(" %7s  goal\n", "ratio");
    int met = 0, cells = 0;
    for (int op = SET; op <= WALK; ++op)
        for (int shape = 0; shape < KEY_SHAPES; ++shape)
            for (size_t n : SIZES) {
                int best = 0;
                double k = rep.ns(0, op, shape, n);
                double b = rep.best_peer(op, shape, n, &best);
                if (k < 0 || b < 0)
                    continue;
                printf("%-13s %-9s %8zu", OPS[op], SHAPES[shape], n);
                for (int impl = 0; impl < NIMPLS; ++impl)
                    printf(" %8.1f", rep.ns(impl, op, shape, n));
                double goal = op == WALK ? WALK_GOAL_RATIO : GOAL_RATIO;
                bool ok = k / b <= goal;
                printf(" %7.2f  %s (best %s)\n", k / b, ok ? "ok" : "OVER",
                       IMPLS[best].name);
                ++cells;
                met += ok;
            }
    printf("%d of %d measured cells meet the goal.\n", met, cells);
}

void print_explanation()
{
    printf("set inserts N new keys into an empty structure; set_existing "
           "gives every key a new value of the same\n"
           "length; drop removes all N; walk visits every entry once; "
           "decimal misses are \"N\"..\"2N-1\".\n");
    printf("Past N=%zu (%d repetitions there) an iteration times a slice "
           "of %zu keys of the shuffled order on\n"
           "a full structure: set re-inserts keys dropped untimed, drop "
           "removes keys then re-inserted untimed,\n"
           "so both give the cost at about N keys, without the growth from "
           "empty that smaller N include.\n",
           FULL_UP_TO, BIG_REPETITIONS, SLICE);
}

// Bytes per key of each structure holding all N keys with their values,
// as the heap counts them (malloc's chunk overheads included).
void print_memory(int shape)
{
    for (size_t n : SIZES) {
        const KeySet &ks = keys(shape, n);
        printf("%-9s %8zu", SHAPES[shape], n);
        double bytes[8], least = -1;
        for (int impl = 0; impl < NIMPLS; ++impl) {
            bytes[impl] = IMPLS[impl].bytes(ks);
            printf(" %8.1f", bytes[impl]);
            if (impl > 0 && (least < 0 || bytes[impl] < least))
                least = bytes[impl];
        }
        printf(" %7.2f  %s\n", bytes[0] / least,
               bytes[0] / least <= 1.3 ? "ok" : "OVER");
    }
}

void register_shape(RatioReporter &rep, int shape)
{
    for (int op = SET; op <= WALK; ++op)
        for (size_t n : SIZES)
            for (int impl = 0; impl < NIMPLS; ++impl) {
                std::string name = bench_name(impl, op, shape, n);
                rep.order.push_back(name);
                auto fn = IMPLS[impl].bench;
                auto *b = benchmark::RegisterBenchmark(
                    name.c_str(), [=](benchmark::State &s) {
                        fn(s, impl, op, shape, n);
                    });
                b->UseManualTime()->Unit(benchmark::kMicrosecond);
                if (n > FULL_UP_TO)
                    b->Repetitions(BIG_REPETITIONS);
            }
}

// The first benchmarks would otherwise pay for growing the heap and
// faulting in its pages, and - on a virtual machine that has been idle -
// for a processor still coming up to speed, which was seen to double times
// for the first few tenths of a second.
void warm_up(int shape)
{
    for (size_t n : SIZES)
        keys(shape, n);
    const KeySet &big = keys(shape, 100000);
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
    do {
        filled_table(big).reset();
        filled_map<StdMap>(big).reset();
    } while (Clock::now() < until);
}

} // namespace

int main(int argc, char **argv)
{
    RatioReporter rep;
    // Defaults given as flags, so that the same flags on the command line,
    // coming later, override them (but past FULL_UP_TO every benchmark runs
    // BIG_REPETITIONS). Shuffling the repetitions of one shape's
    // benchmarks together spreads each side's runs over that shape's
    // session, so a slow spell of a shared machine hits all sides alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=5";
    char min_time[] = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {interleave, repetitions, min_time});
    int nargs = (int)args.size();
    benchmark::Initialize(&nargs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nargs, args.data()))
        return 1;
    const char *only = getenv("STORE_BENCH_SHAPE"); // one shape, by name
    for (int shape = 0; shape < KEY_SHAPES; ++shape) {
        if (only && strcmp(only, SHAPES[shape]) != 0)
            continue;
        warm_up(shape);
        register_shape(rep, shape);
        benchmark::RunSpecifiedBenchmarks(&rep);
        benchmark::ClearRegisteredBenchmarks();
        for (auto &release : releases)
            release();
        key_cache.clear();
    }
    benchmark::Shutdown();
    print_times(rep);
    print_explanation();
    printf("\nbytes per key (heap); ratio = kovane / smallest peer; goal "
           "<= 1.3\n%-9s %8s", "keys", "N");
    for (int impl = 0; impl < NIMPLS; ++impl)
        printf(" %8s", IMPLS[impl].name);
    printf(" %7s\n", "ratio");
    for (int shape = 0; shape < KEY_SHAPES; ++shape)
        if (!only || strcmp(only, SHAPES[shape]) == 0) {
            print_memory(shape);
            key_cache.clear();
        }
    return 0;
}
