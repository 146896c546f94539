/*
 * store_bench.cpp - the C-level benchmark: kovane_set of new keys and of
 * present ones, kovane_get (hits and misses), kovane_drop and a full
 * kovane_iterate walk, each measured side by side in one run against the
 * hash maps C++ programs use, each holding <std::string, std::string>,
 * filled with insert_or_assign and no reserve: std::unordered_map always,
 * absl::node_hash_map and absl::flat_hash_map when Abseil is linked in,
 * and boost::unordered_flat_map and tsl::robin_map when their headers are
 * installed. Keys are of four shapes (keys.h), at N = 10,000 to 1,000,000,
 * and 10,000,000 for decimal and customer keys in a 64-bit build. After
 * Google Benchmark's console output it prints time per operation for
 * each, kovane's ratio to the faster of the two maps that keep each value
 * in place (std::unordered_map and absl::node_hash_map, whose entries
 * never move, as kovane's never do) and to the fastest of all, whether
 * each ratio meets its goal, and the bytes per key each holds, from the
 * heap's own count, with the memory goal against the in-place pair.
 *
 * Up to FULL_UP_TO keys an iteration does an operation on every key. Past
 * it, an iteration other than a walk works on one slice of SLICE keys of
 * the shuffled order on a full table, so that a store whose cost grows
 * with N still finishes in minutes: set then re-inserts keys it dropped
 * untimed, drop removes keys it then re-inserts untimed. Invariant: a
 * shared table or map holds all N keys between iterations; below
 * ONE_SIDE_FROM the read-only one is never changed. One (shape, N) group
 * runs at a time, its benchmarks interleaved, and its structures and keys
 * are freed before the next. From ONE_SIDE_FROM keys each side has one
 * structure, serving reads and writes alike, and only kovane's and one
 * peer's are alive at a time: kovane's stays while the peers take turns,
 * each in a session that interleaves its benchmarks with kovane's, and
 * kovane's time is the median of its sessions' figures; it runs only as
 * many repetitions a session as give it BIG_REPETITIONS in all. The first
 * fill of a side's shared structure in a group is its measure of memory.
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
#include <type_traits>
#include <unordered_map>
#include <vector>

#if __has_include(<boost/unordered/unordered_flat_map.hpp>)
#include <boost/unordered/unordered_flat_map.hpp>
#define HAVE_BOOST 1
#endif
#if __has_include(<absl/container/flat_hash_map.h>) && defined(KOVANE_BENCH_ABSL)
#include <absl/container/flat_hash_map.h>
#include <absl/container/node_hash_map.h>
#define HAVE_ABSL 1
#endif
#if __has_include(<tsl/robin_map.h>)
#include <tsl/robin_map.h>
#define HAVE_TSL 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
using StdMap = std::unordered_map<std::string, std::string>;

const size_t SIZES[] = {10000, 100000, 1000000, 10000000};
const size_t FULL_UP_TO = 100000; // largest N done whole per iteration
const size_t SLICE = 20000; // keys per iteration past FULL_UP_TO
const int BIG_REPETITIONS = 3; // past FULL_UP_TO, whatever the flags say
const size_t ONE_SIDE_FROM = 10000000; // one peer's structure at a time
const char *const SHAPES[] = {"decimal", "words", "bytes8", "customer"};
const char *const OPS[] = {"set",      "set_existing", "get_hit",
                           "get_miss", "drop",         "walk"};
enum { SET, SET_EXISTING, GET_HIT, GET_MISS, DROP, WALK }; // into OPS
// kovane's time over the faster in-place map's, for every operation, and
// its bytes per key over the smaller one's; then its time over the
// fastest peer's, per operation.
const double IN_PLACE_GOAL = 1.0, IN_PLACE_MEMORY_GOAL = 1.15;
const double ALL_GOALS[] = {1.5, 1.5, 1.2, 1.5, 2.5, 3.0};

// Ten million keys take some 1.5 GB per structure: only decimal and
// customer keys go that far, and only where the address space allows.
// STORE_BENCH_MAX_N, when set, stops every shape sooner.
bool measured(int shape, size_t n)
{
    const char *max = getenv("STORE_BENCH_MAX_N");
    if (max && n > (size_t)strtoull(max, nullptr, 10))
        return false;
    if (n < 10000000)
        return true;
    return sizeof(void *) >= 8 && (shape == KEYS_DECIMAL || shape == KEYS_CUSTOMER);
}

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

// "v" or "w" and i's last seven digits, as printf's "%c%07zu" of
// i % 10,000,000 writes them; made by hand, since at ten million keys the
// twenty million calls to snprintf took over a second a group.
std::string value_of(int v, size_t i)
{
    std::string s(8, '0');
    s[0] = "vw"[v];
    i %= 10000000;
    for (int d = 7; d > 0; --d, i /= 10)
        s[d] = (char)('0' + i % 10);
    return s;
}

std::unique_ptr<KeySet> make_keys(int shape, size_t n)
{
    auto ks = std::make_unique<KeySet>();
    // Decimal misses are the next N numbers: what a caller probes when it
    // asks for an index past the end.
    std::vector<std::string> all = bench_keys_of(shape, n);
    ks->hits.assign(std::make_move_iterator(all.begin()),
                    std::make_move_iterator(all.begin() + n));
    ks->misses.assign(std::make_move_iterator(all.begin() + n),
                      std::make_move_iterator(all.end()));
    for (int v = 0; v < 2; ++v) {
        ks->values[v].reserve(n);
        ks->rx_values[v].reserve(n);
        for (size_t i = 0; i < n; ++i)
            ks->values[v].push_back(value_of(v, i));
    }
    ks->rx_hits.reserve(n);
    ks->rx_misses.reserve(n);
    ks->order.reserve(n);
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

// One per structure type used: frees every shared one of that type.
struct Release {
    bool kovane;
    std::function<void()> clear;
};
std::vector<Release> releases;

template <typename T> struct SharedCache {
    static std::map<std::tuple<int, size_t, bool>, std::unique_ptr<Shared<T>>> &
    get()
    {
        static std::map<std::tuple<int, size_t, bool>,
                        std::unique_ptr<Shared<T>>> cache;
        static bool noted = false;
        if (!noted) {
            noted = true;
            releases.push_back({std::is_same<T, Table>::value, [] { get().clear(); }});
        }
        return cache;
    }
};

// Bytes per key of each side holding all N keys with their values, as the
// heap counts them (malloc's chunk overheads included), per (shape, N),
// indexed by side; -1 where not measured.
std::map<std::pair<int, size_t>, std::vector<double>> memory;

size_t heap_in_use()
{
    // Large arrays come from mmap, which uordblks leaves out.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A side's first shared structure of a group, filled from empty with all
// N keys, is also its measure of memory: a fill of its own only for that
// took a tenth of the 32-bit run's time, and at ONE_SIDE_FROM seconds a
// side.
template <typename T>
Shared<T> &shared(int impl, int shape, size_t n, bool work,
                  std::unique_ptr<T> (*fill)(const KeySet &))
{
    auto &s = SharedCache<T>::get()[{shape, n, work}];
    if (!s) {
        const KeySet &ks = keys(shape, n);
        size_t before = heap_in_use();
        s.reset(new Shared<T>{fill(ks), std::vector<int>(slices(n), 0)});
        double &bytes = memory[{shape, n}].at(impl);
        if (bytes < 0)
            bytes = (double)(heap_in_use() - before) / (double)n;
    }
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
// get and walk (from ONE_SIDE_FROM the work one), the work one for
// set_existing and, past FULL_UP_TO, for set and drop.
int uses_shared(int op, size_t n)
{
    if (reads_only(op))
        return n >= ONE_SIDE_FROM ? 2 : 1;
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
    Shared<Store> *sh = use ? &shared<Store>(impl, shape, n, use == 2, Ops::fill) : nullptr;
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
    size_t before = heap_in_use();
    auto s = Ops::fill(ks);
    return (double)(heap_in_use() - before) / (double)ks.hits.size();
}

// A side of the comparison. in_place: the structure keeps each entry
// where it was first put, as kovane keeps its descriptors, so a pointer to
// a value stays good until its key is dropped (node-based maps do; the
// flat ones move entries when they grow).
struct Impl {
    const char *name;
    bool in_place;
    void (*bench)(benchmark::State &, int, int, int, size_t);
    double (*bytes)(const KeySet &);
};

template <typename M> Impl map_impl(const char *name, bool in_place)
{
    return {name, in_place, run_bench<MapOps<M>>, bytes_per_key<MapOps<M>>};
}

typedef std::string S;
const Impl IMPLS[] = {
    {"kovane", true, run_bench<KovaneOps>, bytes_per_key<KovaneOps>},
    map_impl<StdMap>("std", true),
#ifdef HAVE_ABSL
    map_impl<absl::node_hash_map<S, S>>("absl_node", true),
#endif
#ifdef HAVE_BOOST
    map_impl<boost::unordered_flat_map<S, S>>("boost", false),
#endif
#ifdef HAVE_ABSL
    map_impl<absl::flat_hash_map<S, S>>("absl_flat", false),
#endif
#ifdef HAVE_TSL
    map_impl<tsl::robin_map<S, S>>("tsl", false),
#endif
};
const int NIMPLS = (int)(sizeof IMPLS / sizeof IMPLS[0]);

// Kovane's repetitions in each session from ONE_SIDE_FROM: as few as give
// it BIG_REPETITIONS over all the sessions, since its time there is the
// median of the sessions' figures, and each of its walks of ten million
// keys takes most of a second.
int kovane_session_repetitions()
{
    int sessions = NIMPLS - 1;
    return std::max(1, (BIG_REPETITIONS + sessions - 1) / sessions);
}

std::string bench_name(int impl, int op, int shape, size_t n)
{
    return std::string(OPS[op]) + "/" + SHAPES[shape] + "/" +
           IMPLS[impl].name + "/" + std::to_string(n);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Shows one console line per benchmark, its median over the repetitions
// (or its single run), in registration order once a run of benchmarks has
// finished - with interleaving they finish in random order - and
// remembers each time per operation for the tables printed at the end:
// one median per benchmark, and from ONE_SIDE_FROM one per session.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::vector<std::string> order; // names in registration order
    std::map<std::string, std::vector<double>> ns_per_op;

    // Every run of benchmarks reports its context; it is shown once, and
    // later ones only widen the name column.
    bool ReportContext(const Context &context) override
    {
        if (!context_shown_) {
            context_shown_ = true;
            return ConsoleReporter::ReportContext(context);
        }
        name_field_width_ = std::max(name_field_width_, context.name_field_width);
        return true;
    }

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
                ns_per_op[r.run_name.function_name].push_back(c->second.value);
        }
    }

    void Finalize() override
    {
        auto rank = [&](const Run &r) {
            auto at = std::find(order.begin(), order.end(), r.run_name.function_name);
            return at - order.begin();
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
        if (it == ns_per_op.end() || it->second.empty())
            return -1.0;
        double t = median(it->second);
        return t > 0 ? t : -1.0;
    }

    // The fastest peer's ns per operation (its index in best), among the
    // in-place ones only if asked; -1 when none ran.
    double best_peer(int op, int shape, size_t n, bool in_place_only, int *best) const
    {
        double b = -1;
        for (int impl = 1; impl < NIMPLS; ++impl) {
            double t = ns(impl, op, shape, n);
            if (in_place_only && !IMPLS[impl].in_place)
                continue;
            if (t >= 0 && (b < 0 || t < b)) {
                b = t;
                *best = impl;
            }
        }
        return b;
    }

private:
    std::vector<Run> held_;
    bool context_shown_ = false;
};

struct Tally {
    int met = 0, cells = 0;
    const char *add(bool ok)
    {
        ++cells;
        met += ok;
        return ok ? "met" : "missed";
    }
};

std::string in_place_names()
{
    std::string names;
    for (int impl = 1; impl < NIMPLS; ++impl)
        if (IMPLS[impl].in_place)
            names += std::string(names.empty() ? "" : " and ") + IMPLS[impl].name;
    return names;
}

void print_column_names(const char *first)
{
    printf("%-13s %-9s %8s", first, "keys", "N");
    for (int impl = 0; impl < NIMPLS; ++impl)
        printf(" %9s", IMPLS[impl].name);
}

// One line of the time table: each side's ns per operation, then kovane's
// ratio to the faster in-place map and to the fastest peer, with goals.
void print_time_row(const RatioReporter &rep, int op, int shape, size_t n,
                    Tally &in_place, Tally &all)
{
    int best_ip = 0, best = 0;
    double k = rep.ns(0, op, shape, n);
    double ip = rep.best_peer(op, shape, n, true, &best_ip);
    double b = rep.best_peer(op, shape, n, false, &best);
    if (k < 0 || ip < 0 || b < 0)
        return;
    printf("%-13s %-9s %8zu", OPS[op], SHAPES[shape], n);
    for (int impl = 0; impl < NIMPLS; ++impl)
        printf(" %9.1f", rep.ns(impl, op, shape, n));
    printf(" %6.2f %-6s", k / ip, in_place.add(k / ip <= IN_PLACE_GOAL));
    printf(" %6.2f %-6s", k / b, all.add(k / b <= ALL_GOALS[op]));
    printf(" %s, %s\n", IMPLS[best_ip].name, IMPLS[best].name);
}

void print_times(const RatioReporter &rep)
{
    printf("\nns per operation (median); in-place = kovane / faster of %s "
           "(goal <= %.2f);\nall = kovane / fastest peer (goal <=",
           in_place_names().c_str(), IN_PLACE_GOAL);
    for (int op = SET; op <= WALK; ++op)
        printf(" %.1f %s%s", ALL_GOALS[op], OPS[op], op < WALK ? "," : ")\n");
    print_column_names("op");
    printf(" %13s %13s  %s\n", "in-place", "all", "fastest in-place, of all");
    Tally in_place, all;
    for (int op = SET; op <= WALK; ++op)
        for (int shape = 0; shape < KEY_SHAPES; ++shape)
            for (size_t n : SIZES)
                print_time_row(rep, op, shape, n, in_place, all);
    printf("Goals met: in-place %d of %d, all %d of %d.\n", in_place.met,
           in_place.cells, all.met, all.cells);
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
    printf("From N=%zu each side has one structure, for reads and writes "
           "alike, and kovane's runs beside\n"
           "each peer's in turn, %d repetition(s) a session: its time is the "
           "median of the sessions'.\nThis is a %d-bit build.\n",
           ONE_SIDE_FROM, kovane_session_repetitions(), (int)(8 * sizeof(void *)));
}

// The sides whose shared structures did not measure them (a filter left
// their reads and rewrites out) are filled once more for it.
void record_memory(int shape, size_t n)
{
    const KeySet &ks = keys(shape, n);
    std::vector<double> &bytes = memory[{shape, n}];
    for (int impl = 0; impl < NIMPLS; ++impl)
        if (bytes[impl] < 0)
            bytes[impl] = IMPLS[impl].bytes(ks);
}

// Memory's goal is against the smaller in-place map; the ratio to the
// smallest peer of all is shown beside it.
void print_memory_row(int shape, size_t n, const std::vector<double> &bytes, Tally &t)
{
    double ip = -1, least = -1;
    if (bytes[0] < 0)
        return;
    printf("%-13s %-9s %8zu", "", SHAPES[shape], n);
    for (int impl = 0; impl < NIMPLS; ++impl) {
        printf(" %9.1f", bytes[impl]);
        if (impl == 0 || bytes[impl] < 0)
            continue;
        if (least < 0 || bytes[impl] < least)
            least = bytes[impl];
        if (IMPLS[impl].in_place && (ip < 0 || bytes[impl] < ip))
            ip = bytes[impl];
    }
    if (ip < 0)
        return;
    printf(" %6.2f %-6s", bytes[0] / ip, t.add(bytes[0] / ip <= IN_PLACE_MEMORY_GOAL));
    printf(" %6.2f\n", bytes[0] / least);
}

void print_memory()
{
    printf("\nbytes per key (heap); in-place = kovane / smaller of %s "
           "(goal <= %.2f); all = kovane / smallest peer\n",
           in_place_names().c_str(), IN_PLACE_MEMORY_GOAL);
    print_column_names("");
    printf(" %13s %6s\n", "in-place", "all");
    Tally t;
    for (const auto &m : memory)
        print_memory_row(m.first.first, m.first.second, m.second, t);
    printf("Memory goal met: %d of %d.\n", t.met, t.cells);
}

void register_one(RatioReporter &rep, int impl, int op, int shape, size_t n,
                  int repetitions)
{
    std::string name = bench_name(impl, op, shape, n);
    if (std::find(rep.order.begin(), rep.order.end(), name) == rep.order.end())
        rep.order.push_back(name);
    auto fn = IMPLS[impl].bench;
    auto *b = benchmark::RegisterBenchmark(
        name.c_str(), [=](benchmark::State &s) { fn(s, impl, op, shape, n); });
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
    if (repetitions > 0)
        b->Repetitions(repetitions);
}

// Runs what is registered, then, unless the run ends next, frees the
// peers' shared structures, and kovane's too unless asked to keep it.
void run_registered(RatioReporter &rep, bool keep_kovane, bool run_ends)
{
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::ClearRegisteredBenchmarks();
    for (auto &release : releases)
        if (!run_ends && !(release.kovane && keep_kovane))
            release.clear();
}

// The first benchmarks would otherwise pay for growing the heap and
// faulting in its pages, and - on a virtual machine that has been idle -
// for a processor still coming up to speed, which was seen to double times
// for the first few tenths of a second. The group's keys are made first.
void warm_up(int shape, size_t n)
{
    keys(shape, n);
    const KeySet &some = keys(shape, std::min(n, FULL_UP_TO));
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
    do {
        filled_table(some).reset();
        filled_map<StdMap>(some).reset();
    } while (Clock::now() < until);
}

// One (shape, N) group: all its benchmarks interleaved, the first fill of
// each side's shared structures measuring its bytes per key. From
// ONE_SIDE_FROM kovane's one structure stays while the peers come one at a
// time, each in a session of its own that interleaves its benchmarks with
// kovane's. Then the group's keys are freed, but for the last group's:
// main leaves those to the end of the process.
void run_group(RatioReporter &rep, int shape, size_t n, bool last)
{
    warm_up(shape, n);
    memory[{shape, n}].assign(NIMPLS, -1.0);
    int reps = n > FULL_UP_TO ? BIG_REPETITIONS : 0;
    if (n < ONE_SIDE_FROM) {
        for (int op = SET; op <= WALK; ++op)
            for (int impl = 0; impl < NIMPLS; ++impl)
                register_one(rep, impl, op, shape, n, reps);
        run_registered(rep, false, last);
        record_memory(shape, n);
    } else {
        for (int peer = 1; peer < NIMPLS; ++peer) {
            for (int op = SET; op <= WALK; ++op) {
                register_one(rep, 0, op, shape, n, kovane_session_repetitions());
                register_one(rep, peer, op, shape, n, reps);
            }
            run_registered(rep, peer + 1 < NIMPLS, last && peer + 1 == NIMPLS);
        }
    }
    if (!last)
        key_cache.clear();
}

} // namespace

int main(int argc, char **argv)
{
    RatioReporter rep;
    // Defaults given as flags, so that the same flags on the command line,
    // coming later, override them (but past FULL_UP_TO every benchmark runs
    // BIG_REPETITIONS). Shuffling the
    // repetitions of one group's benchmarks together spreads each side's
    // runs over that group's session, so a slow spell of a shared machine
    // hits all sides alike. A repetition's 0.01 s (some 14 ms, as the
    // library aims 40% past it) is a few hundred thousand operations at
    // 10,000 keys and tens of thousands past FULL_UP_TO; 0.03 s took twice
    // as long, and the ratios of two runs differed as much with either.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=3";
    char min_time[] = "--benchmark_min_time=0.01";
    args.insert(args.begin() + 1, {interleave, repetitions, min_time});
    int nargs = (int)args.size();
    benchmark::Initialize(&nargs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nargs, args.data()))
        return 1;
    const char *only = getenv("STORE_BENCH_SHAPE"); // one shape, by name
    std::vector<std::pair<int, size_t>> groups;
    for (int shape = 0; shape < KEY_SHAPES; ++shape)
        for (size_t n : SIZES)
            if ((!only || strcmp(only, SHAPES[shape]) == 0) && measured(shape, n))
                groups.push_back({shape, n});
    for (size_t g = 0; g < groups.size(); ++g)
        run_group(rep, groups[g].first, groups[g].second, g + 1 == groups.size());
    benchmark::Shutdown();
    print_times(rep);
    print_explanation();
    print_memory();
    // The last group's structures and keys are still there: at ten million
    // keys freeing them block by block took seconds, which the end of the
    // process saves by giving back the whole address space at once.
    fflush(stdout);
    _Exit(0);
}
