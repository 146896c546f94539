// The OS/2 branch of the thread record, compiled for OS/2 against the
// stand-in: the block is allocated once for the process, with as many
// words as the record has, and read and written whole; a process out of
// thread-local memory keeps no record and is asked again next time; a
// call that worked forgets the record, and asks for no memory to do it.
#include "os2_thread_standin.h"
#include "thread_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ThreadRecordOs2, OneBlockForTheProcessAskedAgainAfterAFailure)
{
    refusal r;
    r.function = "arrget";
    r.shape = nullptr;
    r.number = 7;
    r.cause = 3;
    thread_refusal_forget();
    EXPECT_EQ(os2_thread::allocations(), 0) << "forgetting nothing allocates nothing";
    os2_thread::fail_allocations(true);
    thread_refusal_put(&r);
    refusal got;
    thread_refusal_get(&got);
    EXPECT_EQ(got.function, nullptr) << "nothing kept without the memory";
    EXPECT_EQ(os2_thread::allocations(), 2);
    os2_thread::fail_allocations(false);
    thread_refusal_get(&got);
    EXPECT_EQ(got.function, nullptr) << "zero until a record is kept";
    EXPECT_EQ(os2_thread::allocations(), 3);
    EXPECT_EQ(os2_thread::words_asked() * sizeof(unsigned long), sizeof(refusal));
    thread_refusal_put(&r);
    thread_refusal_get(&got);
    EXPECT_EQ(std::string(got.function), "arrget");
    EXPECT_EQ(got.number, 7u);
    EXPECT_EQ(got.cause, 3u);
    EXPECT_EQ(os2_thread::allocations(), 3) << "allocated once";
    thread_refusal_forget();
    thread_refusal_get(&got);
    EXPECT_EQ(got.function, nullptr);
    EXPECT_EQ(got.number, 0u);
    EXPECT_EQ(got.cause, 0u);
    EXPECT_EQ(os2_thread::allocations(), 3);
    EXPECT_EQ(os2_thread::releases(), 0);
}

} // namespace
