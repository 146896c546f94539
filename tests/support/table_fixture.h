/*
 * table_fixture.h - a fixture holding one fresh table, with set, get and
 * drop over std::string keys, and the heap check of HeapChecked: the
 * table is deleted before the check, so anything it leaks fails the test.
 */
#ifndef KOVANE_TEST_TABLE_FIXTURE_H
#define KOVANE_TEST_TABLE_FIXTURE_H

#include "support/heap_fixture.h"
#include "support/rx.h"

class OneTable : public HeapChecked {
protected:
    void SetUp() override
    {
        HeapChecked::SetUp();
        t = kovane_new();
        ASSERT_NE(t, nullptr);
    }
    void TearDown() override
    {
        kovane_delete(t);
        HeapChecked::TearDown();
    }
    void set(const std::string &k, const std::string &v)
    {
        RXSTRING key = rx(k), value = rx(v);
        ASSERT_EQ(kovane_set(t, &key, &value), 1);
    }
    RXSTRING *get(const std::string &k)
    {
        RXSTRING key = rx(k);
        return kovane_get(t, &key);
    }
    void drop(const std::string &k)
    {
        RXSTRING key = rx(k);
        kovane_drop(t, &key);
    }
    hash_table *t = nullptr;
};

#endif
