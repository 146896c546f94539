/*
 * alloc.h - the one seam through which the library takes and gives back
 * heap memory (tables, entries, values, scratch buffers, the handle
 * registry). A release build maps it straight onto the C heap. A build with
 * KOVANE_TEST_HOOKS counts every live block and byte and can make the Nth
 * allocation from now fail, once or from then on, so tests can drive each
 * out-of-memory path and then prove that nothing leaked.
 * A failed allocation returns NULL and, for mem_realloc, leaves the old
 * block as it was; mem_free(NULL) does nothing. A block from
 * mem_zalloc_aligned goes back through mem_free_aligned with the same
 * alignment, never through mem_free: Windows keeps such blocks apart, and
 * OS/2, which has no aligned allocator, carves them out of larger ones.
 */
#ifndef KOVANE_ALLOC_H
#define KOVANE_ALLOC_H

#include "compat.h"

/* The first multiple of align (a power of two) at least `below` bytes into
   raw, for an aligned block carved out of a larger one; the words just
   under it keep what its release needs. */
inline void *carve_aligned(void *raw, size_t below, size_t align)
{
    return (void *)(((uintptr_t)raw + below + align - 1) & ~(uintptr_t)(align - 1));
}

#ifndef KOVANE_TEST_HOOKS
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <malloc.h>
#endif

inline void *mem_alloc(size_t n) { return malloc(n); }
inline void *mem_zalloc(size_t n) { return calloc(n, 1); }
inline void *mem_realloc(void *p, size_t n) { return realloc(p, n); }
inline void mem_free(void *p) { free(p); }

/* Every heap hands out blocks aligned to two pointers at least; a larger
   alignment needs the platform's own aligned allocator. */
inline bool heap_aligns(size_t align) { return align <= 2 * sizeof(void *); }

inline void *mem_zalloc_aligned(size_t n, size_t align)
{
    if (heap_aligns(align))
        return calloc(n, 1);
#if defined(_WIN32)
    void *p = _aligned_malloc(n, align);
#elif defined(__OS2__)
    // No aligned allocator: the block is carved out of a larger one whose
    // address is kept in the word just below it.
    void *raw = malloc(n + align + sizeof(void *));
    void *p = raw ? carve_aligned(raw, sizeof(void *), align) : NULL;
    if (p)
        ((void **)p)[-1] = raw;
#else
    void *p;
    if (posix_memalign(&p, align, n) != 0)
        p = NULL;
#endif
    if (p)
        memset(p, 0, n);
    return p;
}

inline void mem_free_aligned(void *p, size_t align)
{
#if defined(_WIN32)
    if (!heap_aligns(align)) {
        _aligned_free(p);
        return;
    }
#elif defined(__OS2__)
    if (p && !heap_aligns(align)) {
        free(((void **)p)[-1]);
        return;
    }
#endif
    (void)align;
    free(p);
}

#else

void *mem_alloc(size_t n);
void *mem_zalloc(size_t n);
void *mem_realloc(void *p, size_t n);
void mem_free(void *p);
/* A zeroed block of n bytes at a multiple of align, a power of two. */
void *mem_zalloc_aligned(size_t n, size_t align);
void mem_free_aligned(void *p, size_t align);

/* The nth allocation from now (1 = the next one) fails; with sticky every
   later one fails too, until mem_fail_off. */
void mem_fail_at(long nth, bool sticky);
void mem_fail_off(void);
/* Counts one allocation made outside the library (by a test's stand-in
   interpreter) in the same sequence; true when it is to fail. */
bool mem_inject_failure(void);
/* Allocations attempted since the last mem_fail_at or mem_fail_off. */
long mem_attempts(void);
long mem_live_blocks(void);
long long mem_live_bytes(void);

#endif

#endif /* KOVANE_ALLOC_H */
