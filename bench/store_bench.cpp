/*
 * store_bench.cpp - the C-level benchmark: kovane_set of new keys and of
 * present ones, kovane_get (hits and misses), kovane_drop and a full
 * kovane_iterate walk, each measured side by side in one run against
 * std::unordered_map<std::string, std::string> doing the same work on the
 * same keys, for decimal keys ("0".."N-1") and distinct six-letter
 * lowercase words, at N = 100 to 1,000,000. After Google Benchmark's usual
 * console output it prints time per operation for both and the ratio
 * kovane / map, a check of the goals (every ratio of set, set_existing,
 * get and drop at most 1.5; kovane's time per operation growing from
 * N = 1,000 to 1,000,000 no more than the map's), and how the keys spread
 * over the 1013 buckets, which decides the walk order.
 *
 * Up to FULL_UP_TO keys an iteration does an operation on every key. Past
 * it, an iteration other than a walk works on one slice of SLICE keys of
 * the shuffled order on a full table, so that a store whose cost grows
 * with N still finishes in minutes: set then re-inserts keys it dropped
 * untimed, drop removes keys it then re-inserts untimed. Invariant: a
 * shared table or map holds all N keys between iterations; the read-only
 * one is never changed.
 */
#include "keys.h"
#include "support/rx.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

using Map = std::unordered_map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

const size_t SIZES[] = {100, 1000, 10000, 100000, 1000000};
const size_t FULL_UP_TO = 100000; // largest N done whole per iteration
const size_t SLICE = 20000; // keys per iteration past FULL_UP_TO
const int BIG_REPETITIONS = 3; // past FULL_UP_TO, whatever the flags say
const double GOAL_RATIO = 1.5;
const char *const SHAPES[] = {"decimal", "words"};
const char *const OPS[] = {"set",      "set_existing", "get_hit",
                           "get_miss", "drop",         "walk"};
enum { DECIMAL, WORDS };
enum { SET, SET_EXISTING, GET_HIT, GET_MISS, DROP, WALK }; // into OPS
enum { KOVANE, MAP };

bool reads_only(int op)
{
    return op == GET_HIT || op == GET_MISS || op == WALK;
}

// The descriptors point into the strings, so both sides read the very same
// key bytes and neither pays for building a key inside the timed loop.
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
    // asks for an index past the end. Note they are longer than most hits
    // and, in small tables, land mostly in buckets the hits leave empty.
    std::vector<std::string> all = bench_keys(shape == WORDS, n);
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
    // insertion order in memory; a shuffle treats both alike.
    uint64_t state = 77;
    for (size_t i = n - 1; i > 0; --i)
        std::swap(ks->order[i], ks->order[splitmix(state) % (i + 1)]);
    return ks;
}

const KeySet &keys(int shape, size_t n)
{
    static std::map<std::pair<int, size_t>, std::unique_ptr<KeySet>> cache;
    auto &slot = cache[{shape, n}];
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

hash_table *filled_table(const KeySet &ks)
{
    hash_table *t = kovane_new();
    for (size_t i = 0; i < ks.hits.size(); ++i)
        kovane_set(t, &ks.rx_hits[i], &ks.rx_values[0][i]);
    return t;
}

std::unique_ptr<Map> filled_map(const KeySet &ks)
{
    auto m = std::make_unique<Map>();
    for (size_t i = 0; i < ks.hits.size(); ++i)
        (*m)[ks.hits[i]] = ks.values[0][i];
    return m;
}

// get and walk only read, so each repetition reuses one filled table and
// map per key set: refilling 100,000 clustered decimal keys costs more
// than measuring them. The operations that write share a second one, the
// work table, which they leave holding all N keys again; held[s] says
// which value set slice s holds, so set_existing always changes values.
template <typename T> struct Shared {
    T data;
    std::vector<int> held;
};

template <typename T, typename Fill>
Shared<T> &shared(int shape, size_t n, bool work, Fill fill)
{
    static std::map<std::tuple<int, size_t, bool>, std::unique_ptr<Shared<T>>>
        cache;
    auto &s = cache[{shape, n, work}];
    if (!s)
        s.reset(new Shared<T>{fill(keys(shape, n)),
                              std::vector<int>(slices(n), 0)});
    return *s;
}

Shared<hash_table *> &shared_table(int shape, size_t n, bool work)
{
    return shared<hash_table *>(shape, n, work, filled_table);
}

Shared<std::unique_ptr<Map>> &shared_map(int shape, size_t n, bool work)
{
    return shared<std::unique_ptr<Map>>(shape, n, work, filled_map);
}

// Each iteration does its operations under a steady clock; building and
// freeing the structures happens outside it (manual time), so set and drop
// can start from an empty / full structure every time without the cost of
// pausing the library's timers, which would be large next to N = 100 ops.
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

// Up to FULL_UP_TO keys set and drop start from an empty and a full table of
// their own; past it they work on the work table (see churn).
size_t kovane_fresh(Timer &timer, int op, const KeySet &ks)
{
    size_t sink = 0, n = ks.hits.size();
    if (op == SET) {
        hash_table *t = kovane_new();
        timer.start();
        for (size_t i = 0; i < n; ++i)
            sink += (size_t)kovane_set(t, &ks.rx_hits[i], &ks.rx_values[0][i]);
        timer.stop();
        kovane_delete(t);
    } else {
        hash_table *t = filled_table(ks);
        timer.start();
        for (size_t i : ks.order)
            kovane_drop(t, &ks.rx_hits[i]);
        timer.stop();
        kovane_delete(t);
    }
    return sink;
}

// set times putting back a slice dropped untimed; drop times dropping it
// and puts it back untimed. Either way the table is full again after.
size_t kovane_churn(Timer &timer, int op, const KeySet &ks,
                    Shared<hash_table *> &w)
{
    Slice s = next_slice(ks, KOVANE, op);
    const RXSTRING *key = ks.rx_hits.data();
    const RXSTRING *val = ks.rx_values[w.held[s.index]].data();
    size_t sink = 0;
    if (op == SET) {
        for (const size_t *i = s.begin; i != s.end; ++i)
            kovane_drop(w.data, &key[*i]);
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            sink += (size_t)kovane_set(w.data, &key[*i], &val[*i]);
        timer.stop();
    } else {
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            kovane_drop(w.data, &key[*i]);
        timer.stop();
        for (const size_t *i = s.begin; i != s.end; ++i)
            kovane_set(w.data, &key[*i], &val[*i]);
    }
    return sink;
}

size_t kovane_rewrite(Timer &timer, const KeySet &ks, Shared<hash_table *> &w)
{
    Slice s = next_slice(ks, KOVANE, SET_EXISTING);
    int held = w.held[s.index] ^= 1;
    const RXSTRING *key = ks.rx_hits.data(), *val = ks.rx_values[held].data();
    size_t sink = 0;
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i)
        sink += (size_t)kovane_set(w.data, &key[*i], &val[*i]);
    timer.stop();
    return sink;
}

size_t kovane_read(Timer &timer, int op, const KeySet &ks, hash_table *t)
{
    size_t sink = 0;
    if (op == WALK) {
        RXSTRING *k = nullptr, *v = nullptr;
        timer.start();
        for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k)
            sink += k->strlength + v->strlength;
        timer.stop();
        return sink;
    }
    Slice s = next_slice(ks, KOVANE, op);
    const RXSTRING *probe =
        op == GET_HIT ? ks.rx_hits.data() : ks.rx_misses.data();
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i) {
        RXSTRING *v = kovane_get(t, &probe[*i]);
        sink += v ? v->strlength : 1;
    }
    timer.stop();
    return sink;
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

void kovane_bench(benchmark::State &state, int op, int shape, size_t n)
{
    const KeySet &ks = keys(shape, n);
    Timer timer{state, ops_per_iteration(op, n)};
    int use = uses_shared(op, n);
    Shared<hash_table *> *sh =
        use ? &shared_table(shape, n, use == 2) : nullptr;
    for (auto _ : state) {
        size_t sink;
        if (reads_only(op))
            sink = kovane_read(timer, op, ks, sh->data);
        else if (op == SET_EXISTING)
            sink = kovane_rewrite(timer, ks, *sh);
        else if (sh)
            sink = kovane_churn(timer, op, ks, *sh);
        else
            sink = kovane_fresh(timer, op, ks);
        benchmark::DoNotOptimize(sink);
    }
}

// The same work on the map, function for function.
size_t map_fresh(Timer &timer, int op, const KeySet &ks)
{
    size_t sink = 0, n = ks.hits.size();
    if (op == SET) {
        // A fresh map each time: clear() would keep the grown bucket
        // array and spare the map the rehashing kovane never does.
        auto m = std::make_unique<Map>();
        timer.start();
        for (size_t i = 0; i < n; ++i)
            sink += (*m)[ks.hits[i]].assign(ks.values[0][i]).size();
        timer.stop();
    } else {
        auto m = filled_map(ks);
        timer.start();
        for (size_t i : ks.order)
            sink += m->erase(ks.hits[i]);
        timer.stop();
    }
    return sink;
}

size_t map_churn(Timer &timer, int op, const KeySet &ks,
                 Shared<std::unique_ptr<Map>> &w)
{
    Slice s = next_slice(ks, MAP, op);
    Map &m = *w.data;
    const std::string *key = ks.hits.data();
    const std::string *val = ks.values[w.held[s.index]].data();
    size_t sink = 0;
    if (op == SET) {
        for (const size_t *i = s.begin; i != s.end; ++i)
            m.erase(key[*i]);
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            sink += m[key[*i]].assign(val[*i]).size();
        timer.stop();
    } else {
        timer.start();
        for (const size_t *i = s.begin; i != s.end; ++i)
            sink += m.erase(key[*i]);
        timer.stop();
        for (const size_t *i = s.begin; i != s.end; ++i)
            m[key[*i]] = val[*i];
    }
    return sink;
}

size_t map_rewrite(Timer &timer, const KeySet &ks,
                   Shared<std::unique_ptr<Map>> &w)
{
    Slice s = next_slice(ks, MAP, SET_EXISTING);
    int held = w.held[s.index] ^= 1;
    Map &m = *w.data;
    const std::string *key = ks.hits.data(), *val = ks.values[held].data();
    size_t sink = 0;
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i)
        sink += m[key[*i]].assign(val[*i]).size();
    timer.stop();
    return sink;
}

size_t map_read(Timer &timer, int op, const KeySet &ks, const Map &m)
{
    size_t sink = 0;
    if (op == WALK) {
        timer.start();
        for (const auto &kv : m)
            sink += kv.first.size() + kv.second.size();
        timer.stop();
        return sink;
    }
    Slice s = next_slice(ks, MAP, op);
    const std::string *probe =
        op == GET_HIT ? ks.hits.data() : ks.misses.data();
    timer.start();
    for (const size_t *i = s.begin; i != s.end; ++i) {
        auto it = m.find(probe[*i]);
        sink += it != m.end() ? it->second.size() : 1;
    }
    timer.stop();
    return sink;
}

void map_bench(benchmark::State &state, int op, int shape, size_t n)
{
    const KeySet &ks = keys(shape, n);
    Timer timer{state, ops_per_iteration(op, n)};
    int use = uses_shared(op, n);
    Shared<std::unique_ptr<Map>> *sh =
        use ? &shared_map(shape, n, use == 2) : nullptr;
    for (auto _ : state) {
        size_t sink;
        if (reads_only(op))
            sink = map_read(timer, op, ks, *sh->data);
        else if (op == SET_EXISTING)
            sink = map_rewrite(timer, ks, *sh);
        else if (sh)
            sink = map_churn(timer, op, ks, *sh);
        else
            sink = map_fresh(timer, op, ks);
        benchmark::DoNotOptimize(sink);
    }
}

const char *const IMPLS[] = {"kovane", "map"};

std::string bench_name(int impl, int op, int shape, size_t n)
{
    return std::string(OPS[op]) + "/" + SHAPES[shape] + "/" + IMPLS[impl] +
           "/" + std::to_string(n);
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
        ConsoleReporter::Finalize();
    }

    // ns per operation, or -1 for a benchmark that did not run.
    double ns(int impl, int op, int shape, size_t n) const
    {
        auto it = ns_per_op.find(bench_name(impl, op, shape, n));
        return it == ns_per_op.end() || it->second <= 0 ? -1.0 : it->second;
    }

    double ratio(int op, int shape, size_t n) const
    {
        double k = ns(KOVANE, op, shape, n), m = ns(MAP, op, shape, n);
        return k < 0 || m < 0 ? -1.0 : k / m;
    }

private:
    std::vector<Run> held_;
};

// The bucket function as table.h defines it; the library's own copy is
// not exported.
uint32_t bucket_of(const std::string &key)
{
    uint32_t h = 0;
    for (unsigned char b : key)
        h = (2 * h + b) % 1013;
    return h;
}

void print_spread()
{
    printf("\nHow the keys spread over the 1013 buckets "
           "(buckets used, mean and longest chain):\n");
    for (int shape = 0; shape < 2; ++shape) {
        for (size_t n : SIZES) {
            std::vector<size_t> chain(1013);
            for (const std::string &k : keys(shape, n).hits)
                ++chain[bucket_of(k)];
            size_t used = 0, longest = 0;
            for (size_t c : chain) {
                used += c != 0;
                longest = c > longest ? c : longest;
            }
            printf("  %-8s N=%-7zu %4zu used, mean %7.1f, longest %5zu\n",
                   SHAPES[shape], n, used, (double)n / (double)used, longest);
        }
    }
}

void print_header(int width)
{
    printf("%-13s %-8s", "op", "keys");
    for (size_t n : SIZES) {
        std::string col = "N=" + std::to_string(n);
        printf(" %*s", width, col.c_str());
    }
    printf("\n");
}

void print_ratios(const RatioReporter &rep)
{
    printf("\nkovane time / std::unordered_map time, per operation "
           "(below 1.00: kovane is faster)\n");
    print_header(22);
    for (int op = SET; op <= WALK; ++op) {
        for (int shape = 0; shape < 2; ++shape) {
            printf("%-13s %-8s", OPS[op], SHAPES[shape]);
            for (size_t n : SIZES) {
                double k = rep.ns(KOVANE, op, shape, n);
                double m = rep.ns(MAP, op, shape, n);
                char cell[64] = "-";
                if (k >= 0 && m >= 0)
                    snprintf(cell, sizeof cell, "%.2f (%.0f/%.0f)", k / m,
                             k, m);
                printf(" %22s", cell);
            }
            printf("\n");
        }
    }
}

void print_explanation()
{
    printf("Cells: ratio (kovane ns/op / map ns/op), each the median of "
           "its repetitions, run in shuffled order.\n"
           "set inserts N new keys into an empty table or map; set_existing "
           "gives every key a new value of the same\n"
           "length; drop removes all N; walk visits every entry once; "
           "decimal misses are \"N\"..\"2N-1\", which in\n"
           "small tables fall mostly in buckets the hits leave empty.\n");
    printf("Past N=%zu (%d repetitions there) an iteration times a slice "
           "of %zu keys of the shuffled order on\n"
           "a full table or map: set re-inserts keys dropped untimed, drop "
           "removes keys then re-inserted untimed,\n"
           "so both give the cost at about N keys, without the growth from "
           "empty that smaller N include.\n",
           FULL_UP_TO, BIG_REPETITIONS, SLICE);
}

void print_goals(const RatioReporter &rep)
{
    const int checked[] = {SET, SET_EXISTING, GET_HIT, GET_MISS, DROP};
    printf("\nGoal: kovane / map <= %.1f (OVER by x%%: the ratio exceeds "
           "%.1f by x%% of it)\n",
           GOAL_RATIO, GOAL_RATIO);
    print_header(14);
    int met = 0, cells = 0;
    for (int op : checked) {
        for (int shape = 0; shape < 2; ++shape) {
            printf("%-13s %-8s", OPS[op], SHAPES[shape]);
            for (size_t n : SIZES) {
                double r = rep.ratio(op, shape, n);
                char cell[32] = "-";
                if (r >= 0 && r <= GOAL_RATIO)
                    snprintf(cell, sizeof cell, "ok");
                else if (r >= 0)
                    snprintf(cell, sizeof cell, "OVER by %.0f%%",
                             (r / GOAL_RATIO - 1) * 100);
                cells += r >= 0;
                met += r >= 0 && r <= GOAL_RATIO;
                printf(" %14s", cell);
            }
            printf("\n");
        }
    }
    printf("%d of %d measured cells meet the goal.\n", met, cells);
}

void print_growth(const RatioReporter &rep)
{
    const size_t from = 1000, to = 1000000;
    printf("\nGrowth of ns/op from N=%zu to N=%zu (goal: kovane's growth "
           "no larger than the map's)\n",
           from, to);
    printf("%-13s %-8s %22s %22s\n", "op", "keys", "kovane", "map");
    for (int op = SET; op <= WALK; ++op) {
        for (int shape = 0; shape < 2; ++shape) {
            double g[2] = {-1, -1};
            char cell[2][64] = {"-", "-"};
            for (int impl = KOVANE; impl <= MAP; ++impl) {
                double a = rep.ns(impl, op, shape, from);
                double b = rep.ns(impl, op, shape, to);
                if (a < 0 || b < 0)
                    continue;
                g[impl] = b / a;
                snprintf(cell[impl], sizeof cell[impl], "%.2fx (%.0f->%.0f)",
                         g[impl], a, b);
            }
            const char *verdict = g[0] < 0 || g[1] < 0 ? "-"
                                  : g[0] <= g[1]     ? "ok"
                                                     : "OVER";
            printf("%-13s %-8s %22s %22s  %s\n", OPS[op], SHAPES[shape],
                   cell[0], cell[1], verdict);
        }
    }
}

void print_tables(const RatioReporter &rep)
{
    if (rep.ns_per_op.empty())
        return;
    print_ratios(rep);
    print_explanation();
    print_goals(rep);
    print_growth(rep);
    printf("\nThe bucket spread below explains the walk order (bucket by "
           "bucket) and, for small tables, chain lengths.\n");
    print_spread();
}

// The first benchmarks would otherwise pay for building the key sets, for
// growing the heap and faulting in its pages, and - on a virtual machine
// that has been idle - for a processor still coming up to speed, which
// was seen to double times for the first few tenths of a second. The
// table filled over and over has 100,000 keys whatever SIZES holds, so
// one fill stays short even for a store whose cost grows with N.
void warm_up()
{
    for (int shape = 0; shape < 2; ++shape)
        for (size_t n : SIZES)
            keys(shape, n);
    const KeySet &big = keys(WORDS, 100000);
    Clock::time_point until = Clock::now() + std::chrono::seconds(1);
    do {
        kovane_delete(filled_table(big));
        filled_map(big).reset();
    } while (Clock::now() < until);
}

void register_all(RatioReporter &rep)
{
    for (int op = SET; op <= WALK; ++op)
        for (int shape = 0; shape < 2; ++shape)
            for (size_t n : SIZES)
                for (int impl = KOVANE; impl <= MAP; ++impl) {
                    std::string name = bench_name(impl, op, shape, n);
                    rep.order.push_back(name);
                    auto fn = impl == KOVANE ? kovane_bench : map_bench;
                    auto *b = benchmark::RegisterBenchmark(
                        name.c_str(), [=](benchmark::State &s) {
                            fn(s, op, shape, n);
                        });
                    b->UseManualTime()->Unit(benchmark::kMicrosecond);
                    if (n > FULL_UP_TO)
                        b->Repetitions(BIG_REPETITIONS);
                }
}

} // namespace

int main(int argc, char **argv)
{
    RatioReporter rep;
    register_all(rep);
    // Defaults given as flags, so that the same flags on the command line,
    // coming later, override them (but past FULL_UP_TO every benchmark runs
    // BIG_REPETITIONS). Shuffling the repetitions of all
    // benchmarks together spreads each side's runs over the whole session,
    // so a slow spell of a shared machine hits kovane and the map alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=5";
    char min_time[] = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {interleave, repetitions, min_time});
    int nargs = (int)args.size();
    benchmark::Initialize(&nargs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nargs, args.data()))
        return 1;
    warm_up();
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    print_tables(rep);
    return 0;
}
