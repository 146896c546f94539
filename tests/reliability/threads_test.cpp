// Threads: several threads each create, fill, read, walk, copy and drop
// their own arrays through the REXX entry points while all of them share
// the handle registry, and each also throws forged handles at it. Built
// under ThreadSanitizer, this shows the registry race-free; the checks show
// every thread's arrays stay exactly its own. Two threads that drop one
// array at once end it once. Lookups that take no lock still find every
// live array while other threads' arrays come and go, the registry
// growing and closing gaps under them.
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

        expect(call(arrdrop, {copied.result}).rc == 0);
        expect(call(arrdrop, {h}).rc == 0);
        // Refused at once, though other threads' new arrays may already
        // have been made at its address: their handles carry checks of
        // their own.
        expect(call(arrget, {h, "0"}).rc == 22);
        expect(table_of(h) == nullptr);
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

TEST(Threads, LiveArraysAreFoundWhileOthersComeAndGo)
{
    registry_flush();
    long blocks = mem_live_blocks();
    std::atomic<bool> stop{false};
    std::atomic<long> misses{0};
    auto reader = [&](int id) {
        std::string h = call(arrnew, {}).result;
        std::string v = "v" + std::to_string(id);
        call(arrset, {h, "k", v});
        for (int i = 0; i < 20000; ++i)
            if (call(arrget, {h, "k"}).result != v)
                ++misses;
        call(arrdrop, {h});
    };
    auto churner = [&] {
        std::vector<std::string> held;
        while (!stop.load()) {
            for (int i = 0; i < 40; ++i) // enough to grow the slot array
                held.push_back(call(arrnew, {}).result);
            for (const std::string &h : held)
                call(arrdrop, {h});
            held.clear();
        }
    };
    std::vector<std::thread> churners, readers;
    for (int i = 0; i < 3; ++i)
        churners.emplace_back(churner);
    for (int i = 0; i < 4; ++i)
        readers.emplace_back(reader, i);
    for (std::thread &t : readers)
        t.join();
    stop = true;
    for (std::thread &t : churners)
        t.join();
    EXPECT_EQ(misses.load(), 0);
    registry_flush();
    EXPECT_EQ(mem_live_blocks(), blocks);
}

/* Two threads refused at once, each in its own way, over and over, with
   calls that succeed in between: each reads back its own reason, and
   nothing once its own call has worked. A new thread has none. */
TEST(Threads, EachThreadReadsItsOwnRefusal)
{
    std::atomic<int> ready{0};
    std::atomic<long> wrong{0};
    std::string h = call(arrnew, {}).result;
    auto refuse = [&](std::vector<arg> args, std::string line) {
        ++ready;
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 20000; ++i) {
            if (call(arrset, args).rc != 22 || call(arrerror, {}).result != line ||
                call(arrget, {h, "k"}).rc != 0 || call(arrerror, {}).result != "")
                ++wrong;
        }
    };
    std::thread count(refuse, std::vector<arg>{h, "k"},
                      "arrset: 3 arguments expected, 2 given");
    std::thread key(refuse, std::vector<arg>{h, arg::left_out(), "v"},
                    "arrset: the key, argument 2, was left out");
    count.join();
    key.join();
    EXPECT_EQ(wrong.load(), 0);
    std::string fresh = "not read";
    std::thread([&] { fresh = call(arrerror, {}).result; }).join();
    EXPECT_EQ(fresh, "");
    call(arrdrop, {h});
}

} // namespace
