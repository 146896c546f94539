// Threads: several threads each create, fill, read, walk, copy and drop
// their own arrays through the REXX entry points while all of them share
// the handle registry, and each also throws forged handles at it. Built
// under ThreadSanitizer, this shows the registry race-free; the checks show
// every thread's arrays stay exactly its own. Two threads that drop one
// array at once end it once.
#include "alloc.h"
#include "standin/call.h"
#include "registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

const int THREADS = 8;
const int ROUNDS = 200;
const int KEYS = 50;

std::atomic<long> operations{0};
std::atomic<long> failures{0};
// Whole-array drops begun, by every thread. A dropped array's block is
// held back until RETIRED_BLOCKS more drops have queued theirs, whichever
// threads made them; then another thread's new array may be made at its
// address.
std::atomic<long> array_drops{0};

void expect(bool ok)
{
    ++operations;
    if (!ok)
        ++failures;
}

void worker(int id)
{
    std::mt19937 gen(id);
    for (int round = 0; round < ROUNDS; ++round) {
        std::string tag = std::to_string(id) + "/" + std::to_string(round);
        outcome made = call(arrnew, {"dflt " + tag});
        expect(made.rc == 0 && made.result.size() == sizeof(void *));
        std::string h = made.result;
        for (int k = 0; k < KEYS; ++k) {
            std::string value = tag + ":" + std::to_string(k);
            if (k % 10 == 0)
                value.append(300, 'L'); // a long result, from the interpreter
            expect(call(arrset, {h, std::to_string(k), value}).rc == 0);
        }
        for (int k = 0; k < KEYS; ++k) {
            outcome got = call(arrget, {h, std::to_string(k)});
            expect(got.rc == 0 && got.result.compare(0, tag.size() + 1, tag + ":") == 0);
        }
        expect(call(arrget, {h, "absent"}).result == "dflt " + tag);
        expect(call(arrin, {h, "0", "49"}).result == "1");

        outcome copied = call(arrcopy, {h});
        expect(copied.rc == 0);
        int walked = 0;
        for (;;) {
            outcome step = call(arrdoover, {copied.result});
            expect(step.rc == 0);
            if (step.result.empty())
                break;
            ++walked;
            expect(call(arrdrop, {h, step.result}).rc == 0);
        }
        expect(walked == KEYS);
        expect(call(arrin, {h, "0"}).result == "0");

        // A forged handle: random bytes name no live array.
        std::string forged(sizeof(void *), '\0');
        for (char &c : forged)
            c = (char)gen();
        if (forged != h && forged != copied.result)
            expect(call(arrget, {forged, "0"}).rc == 22);

        ++array_drops;
        expect(call(arrdrop, {copied.result}).rc == 0);
        long begun = array_drops.load();
        ++array_drops;
        expect(call(arrdrop, {h}).rc == 0);
        // Refused while its block is surely still queued: each other
        // thread may have had one drop under way when this one began, and
        // fewer than RETIRED_BLOCKS others have begun since. The registry
        // is asked, not arrget, which would read another thread's array
        // through a handle made again.
        bool live = registry_has(table_of(h));
        if (array_drops.load() - begun + THREADS - 1 < RETIRED_BLOCKS)
            expect(!live);
    }
}

TEST(Threads, EachThreadsArraysStayItsOwn)
{
    registry_flush();
    long blocks = mem_live_blocks();
    std::vector<std::thread> pool;
    for (int i = 0; i < THREADS; ++i)
        pool.emplace_back(worker, i);
    for (std::thread &t : pool)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    registry_flush();
    EXPECT_EQ(mem_live_blocks(), blocks);
    printf("threads: %d, REXX calls checked: %ld\n", THREADS, operations.load());
}

TEST(Threads, TwoDropsOfOneArrayEndItOnce)
{
    // Outside the contract, yet harmless: two threads drop each array at
    // the same moment. One drop ends it and the other is refused, so the
    // array is freed once.
    registry_flush();
    long blocks = mem_live_blocks();
    for (int round = 0; round < 500; ++round) {
        outcome made = call(arrnew, {"dflt"});
        ASSERT_EQ(made.rc, 0u);
        std::string h = made.result;
        ASSERT_EQ(call(arrset, {h, "k", std::string(300, 'v')}).rc, 0u);
        std::atomic<int> go{0};
        ULONG rc[2];
        auto dropper = [&](int me) {
            ++go;
            while (go.load() < 2) {
            }
            rc[me] = call(arrdrop, {h}).rc;
        };
        std::thread a(dropper, 0), b(dropper, 1);
        a.join();
        b.join();
        ASSERT_TRUE((rc[0] == 0 && rc[1] == 22) || (rc[0] == 22 && rc[1] == 0))
            << "round " << round << ": " << rc[0] << " and " << rc[1];
    }
    registry_flush();
    EXPECT_EQ(mem_live_blocks(), blocks);
}

} // namespace
