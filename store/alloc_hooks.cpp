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
#include "alloc.h"

#include <atomic>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A header of max_align_t size keeps the user block aligned like malloc's.
union block_header {
    size_t size;
    max_align_t align;
};

std::atomic<long> attempts{0};
std::atomic<long> fail_nth{0};
std::atomic<bool> fail_sticky{false};
std::atomic<long> live_blocks{0};
std::atomic<long long> live_bytes{0};

bool should_fail()
{
    long n = ++attempts;
    long nth = fail_nth.load();
    if (nth <= 0)
        return false;
    return fail_sticky.load() ? n >= nth : n == nth;
}

void *account(block_header *h, size_t n)
{
    h->size = n;
    ++live_blocks;
    live_bytes += (long long)n;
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
    live_bytes += (long long)n - (long long)old_size;
    return h + 1;
}

void mem_free(void *p)
{
    if (!p)
        return;
    block_header *h = (block_header *)p - 1;
    --live_blocks;
    live_bytes -= (long long)h->size;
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
    uintptr_t at = ((uintptr_t)raw + below + align - 1) & ~(uintptr_t)(align - 1);
    size_t *words = (size_t *)at;
    words[-1] = n;
    memcpy(&words[-2], &raw, sizeof raw);
    ++live_blocks;
    live_bytes += (long long)n;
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
    --live_blocks;
    live_bytes -= (long long)words[-1];
    free(raw);
}

void mem_fail_at(long nth, bool sticky)
{
    attempts = 0;
    fail_sticky = sticky;
    fail_nth = nth;
}

void mem_fail_off(void)
{
    fail_nth = 0;
    fail_sticky = false;
    attempts = 0;
}

bool mem_inject_failure(void) { return should_fail(); }

long mem_attempts(void) { return attempts.load(); }
long mem_live_blocks(void) { return live_blocks.load(); }
long long mem_live_bytes(void) { return live_bytes.load(); }
