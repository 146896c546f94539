/*
 * fixture.h - the fixture for REXX-layer tests: a fresh stand-in
 * interpreter for each test, and at the end no library heap block, pool
 * buffer or result buffer left over. A test drops every array it makes;
 * what the registry keeps for later arrays is given back before the heap
 * is counted, at both ends.
 */
#ifndef KOVANE_TEST_FIXTURE_H
#define KOVANE_TEST_FIXTURE_H

#include "standin/call.h"
#include "registry.h"
#include "support/heap_fixture.h"

class RexxLayer : public HeapChecked {
protected:
    void SetUp() override
    {
        standin::reset();
        registry_flush();
        HeapChecked::SetUp();
    }
    void TearDown() override
    {
        registry_flush();
        HeapChecked::TearDown();
        EXPECT_EQ(standin::pool_buffers_out(), 0) << "pool buffers kept";
        EXPECT_EQ(standin::results_out(), 0) << "result buffers lost";
    }
    void drop(const std::string &handle)
    {
        EXPECT_EQ(call(arrdrop, {handle}).rc, 0u);
    }
};

#endif
