// The handle registry: the set follows every add and remove in any order
// (a removal closes its probe run's gap, and nothing else may go astray),
// a removal says whether it removed, and a program that keeps one array
// at a time, or one for good and others for a while, allocates nothing
// but its tables once its first array is made. The queue of dropped
// blocks: a dropped array's contents go at once, its block stays until
// RETIRED_BLOCKS later drops have passed, its handle is refused all that
// while, and the queue never holds more than RETIRED_BLOCKS blocks.
#include "standin/fixture.h"

#include <algorithm>
#include <deque>
#include <random>

namespace {

class Registry : public RexxLayer {};

TEST_F(Registry, TheSetFollowsAddsAndRemovesInAnyOrder)
{
    // The registry never reads through an address: plain bytes serve.
    const size_t N = 3000;
    static char bytes[N * 8];
    std::vector<hash_table *> all;
    for (size_t i = 0; i < N; ++i)
        all.push_back((hash_table *)(bytes + 8 * i));
    std::mt19937 gen(11);
    std::vector<bool> in(N, false);
    std::vector<size_t> order(N);
    for (size_t i = 0; i < N; ++i)
        order[i] = i;
    for (int round = 0; round < 3; ++round) {
        std::shuffle(order.begin(), order.end(), gen);
        for (size_t step = 0; step < N; ++step) {
            size_t i = order[step];
            if (in[i]) {
                ASSERT_TRUE(registry_remove(all[i]));
                EXPECT_FALSE(registry_remove(all[i])) << "removed twice";
            } else {
                ASSERT_EQ(registry_add(all[i]), 1);
            }
            in[i] = !in[i];
            if (step % 97 == 0)
                for (size_t j = 0; j < N; ++j)
                    ASSERT_EQ(registry_has(all[j]), in[j]) << j;
        }
    }
    for (size_t i = 0; i < N; ++i)
        if (in[i])
            EXPECT_TRUE(registry_remove(all[i]));
    for (size_t i = 0; i < N; ++i)
        EXPECT_FALSE(registry_has(all[i]));
    EXPECT_FALSE(registry_has(nullptr));
    EXPECT_FALSE(registry_remove(nullptr));
}

TEST_F(Registry, ArraysMadeAndDroppedAllocateOnlyTheirTables)
{
    // One array at a time, and then beside one kept for good: after the
    // first, every arrnew makes just its table and arrdrop allocates
    // nothing, however many pairs there are.
    drop(new_array());
    auto pairs = [] {
        for (int i = 0; i < 200; ++i) {
            mem_fail_off(); // counts allocations from here
            outcome made = call(arrnew, {});
            ASSERT_EQ(made.rc, 0u);
            EXPECT_EQ(mem_attempts(), 1) << "pair " << i;
            mem_fail_off();
            ASSERT_EQ(call(arrdrop, {made.result}).rc, 0u);
            EXPECT_EQ(mem_attempts(), 0) << "pair " << i;
        }
    };
    pairs();
    std::string kept = new_array();
    pairs();
    drop(kept);
}

TEST_F(Registry, ADroppedArraysBlockIsHeldBackAndItsHandleRefused)
{
    long blocks = mem_live_blocks();
    long long bytes = mem_live_bytes();
    std::string h = new_array({"dflt"});
    for (int i = 0; i < 40; ++i) // enough for an index, with long values
        ASSERT_EQ(call(arrset, {h, std::string(i, '\0') + "k",
                                std::string(300, 'v')}).rc, 0u);
    ASSERT_EQ(call(arrdoover, {h}).rc, 0u);
    drop(h);
    // Held: the registry's smallest slot array and the one table block.
    const long long slot_bytes = REGISTRY_MIN_SLOTS * sizeof(void *);
    const long long block_bytes = sizeof(hash_table);
    EXPECT_EQ(mem_live_blocks(), blocks + 2);
    EXPECT_EQ(mem_live_bytes(), bytes + slot_bytes + block_bytes);
    // The handles whose blocks the queue holds. One that has left the
    // queue is free again, and the heap may well hand its block out next.
    std::deque<std::string> queued = {h};
    for (int later = 1; later <= 3 * RETIRED_BLOCKS; ++later) {
        std::string n = new_array();
        EXPECT_EQ(std::count(queued.begin(), queued.end(), n), 0)
            << "a new array at a queued address, drop " << later;
        drop(n);
        queued.push_back(n);
        if (queued.size() > RETIRED_BLOCKS)
            queued.pop_front();
        if (later < RETIRED_BLOCKS) {
            EXPECT_EQ(call(arrget, {h, "k"}).rc, 22u) << later;
            EXPECT_EQ(call(arrset, {h, "k", "v"}).rc, 22u) << later;
            EXPECT_EQ(call(arrdrop, {h}).rc, 22u) << later;
        }
        long held = std::min(later + 1, (int)RETIRED_BLOCKS);
        EXPECT_EQ(mem_live_blocks(), blocks + 1 + held) << later;
        EXPECT_EQ(mem_live_bytes(),
                  bytes + slot_bytes + held * block_bytes)
            << later;
    }
}

} // namespace
