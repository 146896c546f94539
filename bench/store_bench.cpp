/*
 * store_bench.cpp - the C-level benchmark: kovane_set, kovane_get (hits and
 * misses), kovane_drop and a full kovane_iterate walk, each measured side by
 * side in one run against std::unordered_map<std::string, std::string> doing
 * the same work on the same keys, for decimal keys ("0".."N-1") and
 * distinct six-letter lowercase words, at N = 100 to 100,000. After Google
 * Benchmark's usual console output it prints time per operation for both
 * and the ratio kovane / map, plus how the keys spread over the 1013 fixed
 * buckets, which is what explains most of the ratios.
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
#include <unordered_map>
#include <vector>

namespace {

using Map = std::unordered_map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

const size_t SIZES[] = {100, 1000, 10000, 100000};
const char *const SHAPES[] = {"decimal", "words"};
const char *const OPS[] = {"set", "get_hit", "get_miss", "drop", "walk"};
enum { DECIMAL, WORDS };
enum { SET, GET_HIT, GET_MISS, DROP, WALK }; // indices into OPS

bool reads_only(int op)
{
    return op == GET_HIT || op == GET_MISS || op == WALK;
}

// The descriptors point into the strings, so both sides read the very same
// key bytes and neither pays for building a key inside the timed loop.
struct KeySet {
    std::vector<std::string> hits, misses, values;
    std::vector<RXSTRING> rx_hits, rx_misses, rx_values;
    std::vector<size_t> order; // a fixed shuffle of 0..N-1 for get and drop
};

std::unique_ptr<KeySet> make_keys(int shape, size_t n)
{
    auto ks = std::make_unique<KeySet>();
    // Decimal misses are the next N numbers: what a caller probes when it
    // asks for an index past the end. Note they are longer than most hits
    // and land mostly in buckets the hits leave empty.
    std::vector<std::string> all = bench_keys(shape == WORDS, n);
    ks->hits.assign(all.begin(), all.begin() + n);
    ks->misses.assign(all.begin() + n, all.end());
    char buf[16];
    for (size_t i = 0; i < n; ++i) {
        snprintf(buf, sizeof buf, "v%07zu", i % 10000000);
        ks->values.push_back(buf);
    }
    for (size_t i = 0; i < n; ++i) {
        ks->rx_hits.push_back(rx(ks->hits[i]));
        ks->rx_misses.push_back(rx(ks->misses[i]));
        ks->rx_values.push_back(rx(ks->values[i]));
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

hash_table *filled_table(const KeySet &ks)
{
    hash_table *t = kovane_new();
    for (size_t i = 0; i < ks.hits.size(); ++i)
        kovane_set(t, &ks.rx_hits[i], &ks.rx_values[i]);
    return t;
}

std::unique_ptr<Map> filled_map(const KeySet &ks)
{
    auto m = std::make_unique<Map>();
    for (size_t i = 0; i < ks.hits.size(); ++i)
        (*m)[ks.hits[i]] = ks.values[i];
    return m;
}

// get and walk only read, so each repetition reuses one filled table and
// map per key set: refilling 100,000 clustered decimal keys costs more
// than measuring them.
hash_table *shared_table(int shape, size_t n)
{
    static std::map<std::pair<int, size_t>, hash_table *> cache;
    hash_table *&t = cache[{shape, n}];
    if (!t)
        t = filled_table(keys(shape, n));
    return t;
}

Map *shared_map(int shape, size_t n)
{
    static std::map<std::pair<int, size_t>, std::unique_ptr<Map>> cache;
    auto &m = cache[{shape, n}];
    if (!m)
        m = filled_map(keys(shape, n));
    return m.get();
}

// Each iteration does N operations under a steady clock; building and
// freeing the structures happens outside it (manual time), so set and drop
// can start from an empty / full structure every time without the cost of
// pausing the library's timers, which would be large next to N = 100 ops.
struct Timer {
    benchmark::State &state;
    size_t n;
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
        double ops = (double)state.iterations() * (double)n;
        state.counters["ns_per_op"] = ops > 0 ? total * 1e9 / ops : 0;
        state.SetItemsProcessed((int64_t)ops);
    }
};

void kovane_bench(benchmark::State &state, int op, int shape, size_t n)
{
    const KeySet &ks = keys(shape, n);
    Timer timer{state, n};
    hash_table *full = reads_only(op) ? shared_table(shape, n) : nullptr;
    for (auto _ : state) {
        size_t sink = 0;
        switch (op) {
        case SET: {
            hash_table *t = kovane_new();
            timer.start();
            for (size_t i = 0; i < n; ++i)
                sink += (size_t)kovane_set(t, &ks.rx_hits[i], &ks.rx_values[i]);
            timer.stop();
            kovane_delete(t);
            break;
        }
        case GET_HIT:
        case GET_MISS: {
            const RXSTRING *probe = op == GET_HIT ? ks.rx_hits.data()
                                            : ks.rx_misses.data();
            timer.start();
            for (size_t i : ks.order) {
                RXSTRING *v = kovane_get(full, &probe[i]);
                sink += v ? v->strlength : 1;
            }
            timer.stop();
            break;
        }
        case DROP: {
            hash_table *t = filled_table(ks);
            timer.start();
            for (size_t i : ks.order)
                kovane_drop(t, &ks.rx_hits[i]);
            timer.stop();
            kovane_delete(t);
            break;
        }
        case WALK: {
            RXSTRING *k = nullptr, *v = nullptr;
            timer.start();
            for (RXSTRING *cur = nullptr; kovane_iterate(full, cur, &k, &v);
                 cur = k)
                sink += k->strlength + v->strlength;
            timer.stop();
            break;
        }
        }
        benchmark::DoNotOptimize(sink);
    }
}

void map_bench(benchmark::State &state, int op, int shape, size_t n)
{
    const KeySet &ks = keys(shape, n);
    Timer timer{state, n};
    Map *full = reads_only(op) ? shared_map(shape, n) : nullptr;
    for (auto _ : state) {
        size_t sink = 0;
        switch (op) {
        case SET: {
            // A fresh map each time: clear() would keep the grown bucket
            // array and spare the map the rehashing kovane never does.
            auto m = std::make_unique<Map>();
            timer.start();
            for (size_t i = 0; i < n; ++i)
                sink += (*m)[ks.hits[i]].assign(ks.values[i]).size();
            timer.stop();
            break;
        }
        case GET_HIT:
        case GET_MISS: {
            const std::string *probe = op == GET_HIT ? ks.hits.data()
                                               : ks.misses.data();
            timer.start();
            for (size_t i : ks.order) {
                auto it = full->find(probe[i]);
                sink += it != full->end() ? it->second.size() : 1;
            }
            timer.stop();
            break;
        }
        case DROP: {
            auto m = filled_map(ks);
            timer.start();
            for (size_t i : ks.order)
                sink += m->erase(ks.hits[i]);
            timer.stop();
            break;
        }
        case WALK: {
            timer.start();
            for (const auto &kv : *full)
                sink += kv.first.size() + kv.second.size();
            timer.stop();
            break;
        }
        }
        benchmark::DoNotOptimize(sink);
    }
}

std::string bench_name(const char *impl, int op, int shape, size_t n)
{
    return std::string(OPS[op]) + "/" + SHAPES[shape] + "/" + impl + "/" +
           std::to_string(n);
}

// Shows one console line per benchmark, its median over the repetitions
// (or its single run), in registration order once all have run - with
// interleaving they finish in random order - and remembers each time per
// operation for the table printed at the end.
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

void print_table(const RatioReporter &rep)
{
    if (rep.ns_per_op.empty())
        return;
    auto cell = [&](const std::string &name) {
        auto it = rep.ns_per_op.find(name);
        return it == rep.ns_per_op.end() ? -1.0 : it->second;
    };
    printf("\nkovane time / std::unordered_map time, per operation "
           "(below 1.00: kovane is faster)\n");
    printf("%-9s %-8s", "op", "keys");
    for (size_t n : SIZES)
        printf(" %10s%-7zu", "N=", n);
    printf("\n");
    for (int op = SET; op <= WALK; ++op) {
        for (int shape = 0; shape < 2; ++shape) {
            printf("%-9s %-8s", OPS[op], SHAPES[shape]);
            for (size_t n : SIZES) {
                double k = cell(bench_name("kovane", op, shape, n));
                double m = cell(bench_name("map", op, shape, n));
                if (k < 0 || m <= 0)
                    printf(" %17s", "-");
                else
                    printf(" %5.2f (%4.0f/%4.0f)", k / m, k, m);
            }
            printf("\n");
        }
    }
    printf("Cells: ratio (kovane ns/op / map ns/op), each the median of "
           "its repetitions, run in shuffled order. set inserts\n"
           "N new keys into an empty table or map; drop removes all N; "
           "walk visits every entry once; decimal misses\n"
           "are \"N\"..\"2N-1\", which fall mostly in buckets the hits "
           "leave empty.\n");
    printf("The 1013 buckets are fixed (the table never resizes): past "
           "~10,000 keys chains grow, so set, get and drop\n"
           "cost grows roughly linearly with N/1013, while the map rehashes "
           "to keep about one key per bucket.\n");
    print_spread();
}

} // namespace

// The first benchmarks would otherwise pay for building the key sets, for
// growing the heap and faulting in its pages, and - on a virtual machine
// that has been idle - for a processor still coming up to speed, which
// was seen to double times for the first few tenths of a second.
void warm_up()
{
    for (int shape = 0; shape < 2; ++shape)
        for (size_t n : SIZES)
            keys(shape, n);
    const KeySet &big = keys(WORDS, SIZES[3]);
    Clock::time_point until = Clock::now() + std::chrono::seconds(1);
    do {
        kovane_delete(filled_table(big));
        filled_map(big).reset();
    } while (Clock::now() < until);
}

int main(int argc, char **argv)
{
    RatioReporter rep;
    for (int op = SET; op <= WALK; ++op)
        for (int shape = 0; shape < 2; ++shape)
            for (size_t n : SIZES) {
                rep.order.push_back(bench_name("kovane", op, shape, n));
                rep.order.push_back(bench_name("map", op, shape, n));
                benchmark::RegisterBenchmark(
                    bench_name("kovane", op, shape, n).c_str(),
                    [=](benchmark::State &s) { kovane_bench(s, op, shape, n); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(
                    bench_name("map", op, shape, n).c_str(),
                    [=](benchmark::State &s) { map_bench(s, op, shape, n); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
    // Defaults given as flags, so that the same flags on the command line,
    // coming later, override them. Shuffling the repetitions of all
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
    print_table(rep);
    return 0;
}
