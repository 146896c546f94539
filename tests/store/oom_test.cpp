// Memory exhaustion in the store: every allocation of every operation is
// made to fail in turn, and the result code, the table's contents and the
// heap are checked after each failure.
#include "support/oom_sweep.h"
#include "support/rx.h"
#include "table.h"

#include <functional>
#include <stdio.h>

namespace {

struct snapshot {
    entries keys;
    entries side;
    // A side table with no entries and no side table at all both give an empty side list, so this
    // flag is what tells them apart.
    bool has_side;
    bool operator==(const snapshot &o) const
    {
        return keys == o.keys && side == o.side && has_side == o.has_side;
    }
};

// Both tables are read through walk_all, so a change in walk order counts as a difference as much
// as a changed key or value.
snapshot take(hash_table *t)
{
    return {walk_all(t), t->side ? walk_all(t->side) : entries{},
            t->side != nullptr};
}

// The ASSERT needs a void function and returns from put alone; a caller such as filled carries on
// after a failed store.
void put(hash_table *t, const std::string &k, const std::string &v)
{
    RXSTRING key = rx(k), value = rx(v);
    ASSERT_EQ(kovane_set(t, &key, &value), 1);
}

struct store_case {
    const char *name;
    std::function<void(hash_table *)> setup;
    std::function<int(hash_table *)> op; // 1 on success
    // Checks the table after a failed op, given its state before.
    std::function<void(hash_table *, const snapshot &)> after_failure;
};

// Hands back the result unchecked, unlike put, because a failure here is an expected outcome of
// the sweep.
int set_op(hash_table *t, const std::string &k, const std::string &v)
{
    RXSTRING key = rx(k), value = rx(v);
    return kovane_set(t, &key, &value);
}

void unchanged(hash_table *t, const snapshot &before)
{
    EXPECT_TRUE(take(t) == before);
}

void filled(hash_table *t)
{
    put(t, "a", "1");
    // Two times 32 plus 33 gives 97, the byte value of "a". The two-byte key in the second case
    // lands there too: two times 1 plus 95.
    put(t, " !", "same bucket as a");
    put(t, "k", "old value");
}

const store_case cases[] = {
    {"set a new key", filled,
     [](hash_table *t) { return set_op(t, "new", "value"); }, unchanged},
    {"set a new key in a used bucket", filled,
     [](hash_table *t) { return set_op(t, "\x01\x5f", "v"); }, unchanged},
    {"set a new key to empty", filled,
     [](hash_table *t) { return set_op(t, "new", ""); }, unchanged},
    {"set an existing key", filled,
     [](hash_table *t) {
         // The old value has 9 bytes. A value of the same length would be rewritten in place, so a
         // different length is needed to reach the path that replaces the buffer.
         return set_op(t, "k", std::string(1000, 'n'));
     },
     unchanged},
    {"side_set with no side table", filled,
     [](hash_table *t) {
         RXSTRING d = rx("default");
         return side_set(t, &KEY_DEFAULT, &d);
     },
     [](hash_table *t, const snapshot &before) {
         // The has_side flag is deliberately not compared: a side table made before the failing
         // allocation may stay, as long as the ordinary keys are intact and the default is not
         // found.
         EXPECT_EQ(walk_all(t), before.keys);
         EXPECT_EQ(side_get(t, &KEY_DEFAULT), nullptr);
     }},
    {"side_set replacing a value",
     [](hash_table *t) {
         filled(t);
         RXSTRING d = rx("old");
         ASSERT_EQ(side_set(t, &KEY_DEFAULT, &d), 1);
     },
     [](hash_table *t) {
         RXSTRING d = rx("a longer default");
         return side_set(t, &KEY_DEFAULT, &d);
     },
     unchanged},
};

TEST(OutOfMemory, EveryStoreOperation)
{
    long trials = 0;
    for (const store_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each trial starts from a fresh table. An operation that fails whenever either of its two
        // allocations fails is tried at n = 1, 2 and 3 in both passes, which makes six trials.
        long tried = sweep_allocations([&](long n, bool sticky) {
            hash_table *t = kovane_new();
            c.setup(t);
            snapshot before = take(t);
            // Armed only after setup and snapshot, so n counts the operation's own allocations and
            // the preparation cannot fail.
            mem_fail_at(n, sticky);
            int ok = c.op(t);
            mem_fail_off();
            if (!ok)
                c.after_failure(t, before);
            // The table must go before the trial returns, because the sweep then compares the live
            // heap with what it was before the trial.
            kovane_delete(t);
            return ok == 1;
        });
        EXPECT_GE(tried, 2);
        trials += tried;
    }
    printf("allocation-failure trials over %zu store operations: %ld\n",
           sizeof cases / sizeof cases[0], trials);
}

TEST(OutOfMemory, NewTable)
{
    sweep_allocations([](long n, bool sticky) {
        mem_fail_at(n, sticky);
        hash_table *t = kovane_new();
        mem_fail_off();
        // With no table there is nothing to delete, so the sweep's heap check shows whether a
        // failed kovane_new gave back what it had taken.
        if (!t)
            return false;
        kovane_delete(t);
        return true;
    });
}

TEST(OutOfMemory, FailedNewKeyIsNotLeftBehind)
{
    // The value's allocation is the second: the entry is made, then undone.
    hash_table *t = kovane_new();
    mem_fail_at(2, false);
    EXPECT_EQ(set_op(t, "new", "value"), 0);
    mem_fail_off();
    RXSTRING key = rx("new");
    EXPECT_EQ(kovane_get(t, &key), nullptr);
    EXPECT_TRUE(walk_all(t).empty());
    kovane_delete(t);
}

} // namespace
