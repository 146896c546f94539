// The OS/2 branch of the thread record, compiled for OS/2 against the
// stand-in: the block is allocated once for the process, inside a
// critical section, with as many words as the record has; a process out
// of thread-local memory gets no record and is asked again next time.
#include "os2_thread_standin.h"
#include "thread_record.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreadRecordOs2, OneBlockForTheProcessAskedAgainAfterAFailure)
{
    os2_thread::fail_allocations(true);
    EXPECT_EQ(thread_refusal(), nullptr);
    EXPECT_EQ(os2_thread::allocations(), 1);
    os2_thread::fail_allocations(false);
    refusal *r = thread_refusal();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(os2_thread::allocations(), 2);
    EXPECT_EQ(os2_thread::words_asked() * sizeof(unsigned long), sizeof(refusal));
    EXPECT_EQ(r->function, nullptr) << "zero until a call is refused";
    r->function = "arrget";
    EXPECT_EQ(thread_refusal(), r);
    EXPECT_EQ(thread_refusal()->function, std::string("arrget"));
    EXPECT_EQ(os2_thread::allocations(), 2) << "allocated once";
    EXPECT_EQ(os2_thread::critical_depth(), 0);
}

} // namespace
