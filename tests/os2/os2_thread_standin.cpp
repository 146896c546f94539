/*
 * os2_thread_standin.cpp - DosAllocThreadLocalMemory and
 * DosFreeThreadLocalMemory for the test of the OS/2 thread record. One
 * thread only: the block handed out is zeroed, as OS/2 gives it, but one
 * for the process, since no Linux address holds other words in each
 * thread.
 */
#include "os2.h"
#include "os2_thread_standin.h"

#include <string.h>

namespace {
ULONG area[8]; // OS/2's most in one call
int calls = 0;
int freed = 0;
ULONG asked = 0;
bool failing = false;
} // namespace

namespace os2_thread {
int allocations() { return calls; }
unsigned long words_asked() { return asked; }
int releases() { return freed; }
void fail_allocations(bool fail) { failing = fail; }
} // namespace os2_thread

APIRET APIENTRY DosAllocThreadLocalMemory(ULONG words, PULONG *block)
{
    ++calls;
    asked = words;
    if (failing || words > 8)
        return ERROR_NOT_ENOUGH_MEMORY;
    memset(area, 0, sizeof area);
    *block = area;
    return 0;
}

APIRET APIENTRY DosFreeThreadLocalMemory(PULONG block)
{
    (void)block;
    ++freed;
    return 0;
}
