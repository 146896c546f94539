// The handle registry: the set follows every add and remove in any order
// (a removal closes its probe run's gap, and nothing else may go astray),
// a removal says whether it removed, and a program that keeps one array
// at a time, or one for good and others for a while, allocates nothing
// but its tables once its first array is made.
#include "standin/fixture.h"

#include <algorithm>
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

} // namespace
