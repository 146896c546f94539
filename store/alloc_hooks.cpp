/*
 * alloc_hooks.cpp - the counting, failure-injecting heap seam used by test
 * builds (KOVANE_TEST_HOOKS). Each block carries a small header with its
 * size so that live bytes can be counted exactly on release and resize.
 * An aligned block is carved out of a larger one, with the larger one's
 * address and the size just below it.
 * Counters are atomic: the threads test allocates from many threads.
 * Invariant: live_blocks and live_bytes equal what has been handed out and
 * not yet given back.
 */
#include "compat.h"

#include "alloc.h"

#include "atomic.h"

#include <stdlib.h>
#include <string.h>

namespace {

// A header as large as the most aligned plain type keeps the user block
// aligned like malloc's.
union block_header {
    size_t size;
    long double ld;
    long long ll;
    void *p;
};

volatile uintptr_t attempts = 0;
volatile uintptr_t fail_nth = 0; // 0: no failure planned
volatile uintptr_t fail_sticky = 0;
volatile uintptr_t live_blocks = 0;
volatile uint64_t live_bytes = 0;

bool should_fail()
{
    uintptr_t n = word_add(&attempts, 1);
    uintptr_t nth = word_load(&fail_nth, ORDER_RELAXED);
    if (nth == 0)
        return false;
    return word_load(&fail_sticky, ORDER_RELAXED) ? n >= nth : n == nth;
}

/* Counts a block of n bytes in (in true) or out. */
void count_block(size_t n, bool in)
{
    word_add(&live_blocks, in ? 1 : (uintptr_t)-1);
    wide_add(&live_bytes, in ? (uint64_t)n : 0 - (uint64_t)n);
}

void *account(block_header *h, size_t n)
{
    h->size = n;
    count_block(n, true);
    return h + 1;
}

} // namespace

void *mem_alloc(size_t n)
{
    if (should_fail())
        return NULL;
    block_header *h = (block_header *)malloc(sizeof(block_header) + n);
    return h ? account(h, n) : NULL;
}

void *mem_zalloc(size_t n)
{
    if (should_fail())
        return NULL;
    block_header *h = (block_header *)calloc(sizeof(block_header) + n, 1);
    return h ? account(h, n) : NULL;
}

void *mem_realloc(void *p, size_t n)
{
    if (!p)
        return mem_alloc(n);
    if (should_fail())
        return NULL;
    block_header *old = (block_header *)p - 1;
    size_t old_size = old->size;
    block_header *h = (block_header *)realloc(old, sizeof(block_header) + n);
    if (!h)
        return NULL;
    h->size = n;
    wide_add(&live_bytes, (uint64_t)n - (uint64_t)old_size);
    return h + 1;
}

void mem_free(void *p)
{
    if (!p)
        return;
    block_header *h = (block_header *)p - 1;
    count_block(h->size, false);
    free(h);
}

void *mem_zalloc_aligned(size_t n, size_t align)
{
    if (should_fail())
        return NULL;
    const size_t below = 2 * sizeof(size_t);
    char *raw = (char *)calloc(below + align + n, 1);
    if (!raw)
        return NULL;
    size_t *words = (size_t *)carve_aligned(raw, below, align);
    words[-1] = n;
    memcpy(&words[-2], &raw, sizeof raw);
    count_block(n, true);
    return words;
}

void mem_free_aligned(void *p, size_t align)
{
    (void)align;
    if (!p)
        return;
    size_t *words = (size_t *)p;
    char *raw;
    memcpy(&raw, &words[-2], sizeof raw);
    count_block(words[-1], false);
    free(raw);
}

void mem_fail_at(long nth, bool sticky)
{
    word_store(&attempts, 0, ORDER_RELAXED);
    word_store(&fail_sticky, sticky, ORDER_RELAXED);
    word_store(&fail_nth, nth > 0 ? (uintptr_t)nth : 0, ORDER_RELAXED);
}

void mem_fail_off(void)
{
    word_store(&fail_nth, 0, ORDER_RELAXED);
    word_store(&fail_sticky, 0, ORDER_RELAXED);
    word_store(&attempts, 0, ORDER_RELAXED);
}

bool mem_inject_failure(void) { return should_fail(); }

long mem_attempts(void) { return (long)word_load(&attempts, ORDER_RELAXED); }
long mem_live_blocks(void) { return (long)word_load(&live_blocks, ORDER_RELAXED); }
long long mem_live_bytes(void) { return (long long)wide_add(&live_bytes, 0); }
