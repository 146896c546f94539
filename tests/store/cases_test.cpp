// The store's case tables, shared with the OS/2 store program.
#include "cases/store_cases.h"
#include "support/heap_fixture.h"

namespace {

class StoreCases : public HeapChecked {};

TEST_F(StoreCases, EveryCase)
{
    run_store_cases();
}

} // namespace
