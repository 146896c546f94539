/*
 * heap_fixture.h - a GoogleTest fixture that fails a test which leaves any
 * block of the library's heap behind, and switches off any failure
 * injection the test left armed.
 */
#ifndef KOVANE_TEST_HEAP_FIXTURE_H
#define KOVANE_TEST_HEAP_FIXTURE_H

#include "alloc.h"

#include <gtest/gtest.h>

class HeapChecked : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_fail_off();
        blocks_ = mem_live_blocks();
        bytes_ = mem_live_bytes();
    }
    void TearDown() override
    {
        mem_fail_off();
        EXPECT_EQ(mem_live_blocks(), blocks_) << "blocks leaked";
        EXPECT_EQ(mem_live_bytes(), bytes_) << "bytes leaked";
    }

private:
    long blocks_ = 0;
    long long bytes_ = 0;
};

#endif
