// The handle registry: the set follows every add and remove in any order
// (a removal closes its probe run's gap, and nothing else may go astray),
// a removal says whether it removed, and a program that keeps one array
// at a time, or one for good and others for a while, allocates nothing
// but its tables once its first array is made. Handles: a dropped array is
// freed at once and its handle refused, also once later arrays are made
// at its address; a handle with its address bits or its check bits
// changed names no array; checks do not repeat. After a fork, the
// children and the parent make handles of their own, also when the fork
// came while another thread was drawing the secret and a third waited
// for it.
#include "secret.h"
#include "standin/fixture.h"
#include "support/fork_child.h"

#include <algorithm>
#include <deque>
#include <random>
#ifdef KOVANE_HAS_FORK
#include <atomic>
#include <thread>
#endif

namespace {

class Registry : public RexxLayer {};

TEST_F(Registry, TheSetFollowsAddsAndRemovesInAnyOrder)
{
    // The registry never reads through an address: made-up ones serve.
    const size_t N = 3000;
    std::vector<hash_table *> all;
    for (size_t i = 0; i < N; ++i)
        all.push_back((hash_table *)(uintptr_t)((i + 1) * TABLE_ALIGN));
    std::mt19937 gen(11);
    std::vector<uintptr_t> handle(N, 0);
    std::vector<size_t> order(N);
    for (size_t i = 0; i < N; ++i)
        order[i] = i;
    for (int round = 0; round < 3; ++round) {
        std::shuffle(order.begin(), order.end(), gen);
        for (size_t step = 0; step < N; ++step) {
            size_t i = order[step];
            if (handle[i]) {
                ASSERT_TRUE(registry_remove(handle[i]));
                EXPECT_FALSE(registry_remove(handle[i])) << "removed twice";
                handle[i] = 0;
            } else {
                handle[i] = registry_add(all[i]);
                ASSERT_NE(handle[i], 0u);
                ASSERT_EQ(handle[i] & HANDLE_ADDRESS_BITS, (uintptr_t)all[i]);
            }
            if (step % 97 == 0)
                for (size_t j = 0; j < N; ++j)
                    ASSERT_EQ(registry_find(handle[j] ? handle[j]
                                                      : (uintptr_t)all[j]),
                              handle[j] ? all[j] : nullptr) << j;
        }
    }
    for (size_t i = 0; i < N; ++i)
        if (handle[i])
            EXPECT_TRUE(registry_remove(handle[i]));
    for (size_t i = 0; i < N; ++i)
        EXPECT_EQ(registry_find((uintptr_t)all[i]), nullptr);
    EXPECT_EQ(registry_find(0), nullptr);
    EXPECT_FALSE(registry_remove(0));
    // An address that a handle cannot carry is not taken.
    EXPECT_EQ(registry_add((hash_table *)(uintptr_t)(TABLE_ALIGN / 2)), 0u);
    EXPECT_EQ(registry_add(nullptr), 0u);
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

TEST_F(Registry, ADroppedHandleIsRefusedAlsoWhereANewArrayLands)
{
    long blocks = mem_live_blocks();
    long long bytes = mem_live_bytes();
    std::string h = new_array({"dflt"});
    for (int i = 0; i < 40; ++i) // enough for an index, with long values
        ASSERT_EQ(call(arrset, {h, std::string(i, '\0') + "k",
                                std::string(300, 'v')}).rc, 0u);
    ASSERT_EQ(call(arrdoover, {h}).rc, 0u);
    uintptr_t old;
    memcpy(&old, h.data(), sizeof old);
    drop(h);
    // Nothing of the array is held: only the registry's smallest slot
    // array stays.
    const long long slot_bytes =
        REGISTRY_HEADER_BYTES + REGISTRY_MIN_SLOTS * REGISTRY_SLOT_BYTES;
    EXPECT_EQ(mem_live_blocks(), blocks + 1);
    EXPECT_EQ(mem_live_bytes(), bytes + slot_bytes);
    // The heap may hand the block out again, to later arrays; the old
    // handle names none of them.
    for (int later = 1; later <= 1000; ++later) {
        std::string n = new_array();
        EXPECT_NE(n, h) << later;
        EXPECT_EQ(call(arrget, {h, "k"}).rc, 22u) << later;
        EXPECT_EQ(call(arrset, {h, "k", "v"}).rc, 22u) << later;
        EXPECT_EQ(call(arrdrop, {h}).rc, 22u) << later;
        drop(n);
    }
    // Arrays made again and again at one address: each earlier handle is
    // refused once its array is gone.
    hash_table *at = (hash_table *)(uintptr_t)(old & HANDLE_ADDRESS_BITS);
    std::vector<uintptr_t> earlier;
    for (int again = 0; again < 3000; ++again) {
        uintptr_t now = registry_add(at);
        ASSERT_EQ(registry_find(now), at);
        for (uintptr_t e : earlier)
            ASSERT_EQ(registry_find(e), nullptr) << again;
        ASSERT_TRUE(registry_remove(now));
        if (again % 100 == 0) // a sample keeps this linear
            earlier.push_back(now);
    }
}

TEST_F(Registry, AHandleChangedInItsAddressOrItsCheckNamesNoArray)
{
    // Changing the address bits alone leads to another live array's
    // address or to none, and the arrays here have checks of their own;
    // changing the check bits alone leaves the address with a check that
    // is not its array's. Every byte, every change.
    std::vector<uintptr_t> live;
    std::vector<std::string> handles;
    for (int i = 0; i < 64; ++i) {
        handles.push_back(new_array());
        uintptr_t word;
        memcpy(&word, handles.back().data(), sizeof word);
        live.push_back(word);
    }
    long tried = 0, named = 0;
    for (uintptr_t word : live)
        for (unsigned k = 0; k < sizeof word; ++k)
            for (uintptr_t v = 1; v < 256; ++v) {
                uintptr_t change = v << (8 * k);
                if ((change & HANDLE_CHECK_BITS) && (change & HANDLE_ADDRESS_BITS))
                    continue; // both: left to chance
                ++tried;
                named += registry_find(word ^ change) != nullptr;
            }
    EXPECT_EQ(named, 0) << "of " << tried;
    EXPECT_GT(tried, 64 * 200);
    for (const std::string &h : handles)
        drop(h);
}

TEST_F(Registry, ChecksDoNotRepeatAndKeepTheirBytesApart)
{
    // One generation after another: no two checks alike over as many
    // arrays as the checks allow (3,584 on 32-bit systems), and of the
    // bytes made of check bits alone none is one that word parsing cuts at
    // (white space), and on 64-bit systems one at least is a lower-case
    // letter, so upper-casing always changes the handle; on 32-bit ones
    // none is.
    const size_t N = sizeof(void *) == 4 ? 3584 : 5000;
    std::vector<uintptr_t> checks;
    for (size_t i = 0; i < N; ++i) {
        std::string h = new_array();
        uintptr_t word;
        memcpy(&word, h.data(), sizeof word);
        checks.push_back(word & HANDLE_CHECK_BITS);
        int letters = 0;
        for (unsigned k = 0; k < sizeof word; ++k) {
            uintptr_t byte = (uintptr_t)0xFF << (8 * k);
            unsigned c = (unsigned)((word & byte) >> (8 * k));
            if ((HANDLE_CHECK_BITS & byte) != byte)
                continue;
            EXPECT_FALSE(c == ' ' || (c >= 0x09 && c <= 0x0D)) << i << ", byte " << k;
            letters += c >= 'a' && c <= 'z';
        }
        if (sizeof word == 8)
            EXPECT_GT(letters, 0) << i;
        else
            EXPECT_EQ(letters, 0) << i;
        drop(h);
    }
    std::sort(checks.begin(), checks.end());
    EXPECT_EQ(std::adjacent_find(checks.begin(), checks.end()), checks.end());
}

#ifdef KOVANE_HAS_FORK
/* Four handles made in a row, their bytes joined. */
std::string four_handles()
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += call(arrnew, {}).result;
    return out;
}

// Two children of a fork and the parent each make arrays: the children's
// heaps are the parent's, so the arrays land at the same addresses, and
// only checks of their own tell the handles apart.
TEST_F(Registry, ChildrenOfAForkMakeHandlesOfTheirOwn)
{
    std::string first = new_array();
    std::string a = in_child(four_handles), b = in_child(four_handles);
    std::string parent = four_handles();
    EXPECT_EQ(a.size(), parent.size());
    EXPECT_NE(a, parent);
    EXPECT_NE(b, parent);
    EXPECT_NE(a, b);
    for (size_t at = 0; at < parent.size(); at += sizeof(void *))
        drop(parent.substr(at, sizeof(void *)));
    drop(first);
}

std::atomic<bool> draw_held(false), draw_free(false);
pid_t holding_pid;

/* Holds the parent's draw of the secret until draw_free; a child's own
   draw goes through. */
void hold_the_draw()
{
    if (getpid() != holding_pid)
        return;
    draw_held = true;
    while (!draw_free)
        give_way();
}

// A fork while one thread is in the first draw of the secret and another
// waits for it to make an array: the child makes and uses an array of its
// own instead of waiting for a draw that no thread of its will finish.
TEST_F(Registry, AForkDuringTheFirstDrawLeavesTheChildWorking)
{
    holding_pid = getpid();
    draw_held = false;
    draw_free = false;
    secret_forget();
    secret_draw_gate(hold_the_draw);
    std::thread drawer([] { secret_fresh(); });
    while (!draw_held)
        give_way();
    std::string waited;
    std::thread waiter([&waited] { waited = call(arrnew, {}).result; });
    for (int i = 0; i < 1000; ++i)
        give_way(); // most likely the waiter is waiting by now
    std::string got = in_child([] {
        std::string h = call(arrnew, {}).result;
        call(arrset, {h, "k", "made in the child"});
        return call(arrget, {h, "k"}).result;
    });
    EXPECT_EQ(got, "made in the child");
    draw_free = true;
    drawer.join();
    waiter.join();
    secret_draw_gate(NULL);
    secret_fix(0);
    EXPECT_EQ(call(arrin, {waited, "k"}).result, "0");
    drop(waited);
}
#endif

} // namespace
