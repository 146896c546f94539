/*
 * atomic.h - the handful of atomic operations that the handle registry,
 * the process secret and the test heap counters use, on plain words. A
 * word shared between threads is declared volatile and touched only
 * through these functions. g++ and clang build them from their __atomic
 * builtins, with the memory order each caller names. Open Watcom, which
 * has no <atomic>, builds them from x86 instructions: the only processor
 * OS/2 runs on orders every load as an acquire and every store as a
 * release, so orders need only keep the compiler from moving memory
 * accesses across them. Each operation there is one inline code sequence
 * (a plain mov for loads and stores; a lock-prefixed instruction or xchg,
 * which locks by itself, for the others), and the compiler assumes that
 * such a sequence reads and writes any memory, so none is moved across
 * it. Measured under an OS/2 loader (bench/os2_lock_bench.cpp), taking and
 * giving back the registry's lock this way costs a third to a fifth of
 * what an OS/2 mutex semaphore does. A 64-bit word on a 32-bit system changes by a
 * compare-and-swap of both halves at once (cmpxchg8b) in a loop.
 */
#ifndef KOVANE_ATOMIC_H
#define KOVANE_ATOMIC_H

#include "compat.h"

#if defined(__GNUC__)

#define ORDER_RELAXED __ATOMIC_RELAXED
#define ORDER_ACQUIRE __ATOMIC_ACQUIRE
#define ORDER_RELEASE __ATOMIC_RELEASE

inline uintptr_t word_load(const volatile uintptr_t *p, int order)
{
    return __atomic_load_n(p, order);
}

inline void word_store(volatile uintptr_t *p, uintptr_t v, int order)
{
    __atomic_store_n(p, v, order);
}

/* The word's old value; acquire and release both. */
inline uintptr_t word_exchange(volatile uintptr_t *p, uintptr_t v)
{
    return __atomic_exchange_n(p, v, __ATOMIC_ACQ_REL);
}

/* Stores desired when the word holds expected: true then. */
inline bool word_swap_if(volatile uintptr_t *p, uintptr_t expected,
                         uintptr_t desired)
{
    return __atomic_compare_exchange_n(p, &expected, desired, false,
                                       __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

/* Adds d and returns the new value. */
inline uintptr_t word_add(volatile uintptr_t *p, uintptr_t d)
{
    return __atomic_add_fetch(p, d, __ATOMIC_SEQ_CST);
}

inline uint64_t wide_add(volatile uint64_t *p, uint64_t d)
{
    return __atomic_add_fetch(p, d, __ATOMIC_SEQ_CST);
}

/* Tells the processor that this is a spin-wait, so that it gives way to
   the other hardware thread of its core rather than race round the loop. */
inline void cpu_pause(void)
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || (defined(__arm__) && __ARM_ARCH >= 7)
    __asm__ __volatile__("yield");
#endif
}

#elif defined(__WATCOMC__) && defined(__386__)

#define ORDER_RELAXED 0
#define ORDER_ACQUIRE 2
#define ORDER_RELEASE 3

extern "C" uintptr_t kovane_load_word(const volatile uintptr_t *p);
#pragma aux kovane_load_word = "mov eax, [edx]" \
    parm [edx] value [eax] modify exact [eax];
extern "C" void kovane_store_word(volatile uintptr_t *p, uintptr_t v);
#pragma aux kovane_store_word = "mov [edx], eax" \
    parm [edx] [eax] modify exact [];
extern "C" uintptr_t kovane_xchg(volatile uintptr_t *p, uintptr_t v);
#pragma aux kovane_xchg = "xchg eax, [edx]" \
    parm [edx] [eax] value [eax] modify exact [eax];
extern "C" uintptr_t kovane_cmpxchg(volatile uintptr_t *p, uintptr_t expected,
                                    uintptr_t desired);
#pragma aux kovane_cmpxchg = "lock cmpxchg [edx], ecx" \
    parm [edx] [eax] [ecx] value [eax] modify exact [eax];
extern "C" uintptr_t kovane_xadd(volatile uintptr_t *p, uintptr_t d);
#pragma aux kovane_xadd = "lock xadd [edx], eax" \
    parm [edx] [eax] value [eax] modify exact [eax];
/* lock cmpxchg8b [esi]; setz al */
extern "C" unsigned char kovane_cmpxchg8b(volatile uint64_t *p, uint32_t lo,
                                          uint32_t hi, uint32_t new_lo,
                                          uint32_t new_hi);
#pragma aux kovane_cmpxchg8b = 0xf0 0x0f 0xc7 0x0e 0x0f 0x94 0xc0 \
    parm [esi] [eax] [edx] [ebx] [ecx] value [al] modify exact [eax edx];
/* pause */
extern "C" void kovane_pause(void);
#pragma aux kovane_pause = 0xf3 0x90 modify exact [];

inline uintptr_t word_load(const volatile uintptr_t *p, int order)
{
    (void)order;
    return kovane_load_word(p);
}

inline void word_store(volatile uintptr_t *p, uintptr_t v, int order)
{
    (void)order;
    kovane_store_word(p, v);
}

inline uintptr_t word_exchange(volatile uintptr_t *p, uintptr_t v)
{
    return kovane_xchg(p, v);
}

inline bool word_swap_if(volatile uintptr_t *p, uintptr_t expected,
                         uintptr_t desired)
{
    return kovane_cmpxchg(p, expected, desired) == expected;
}

inline uintptr_t word_add(volatile uintptr_t *p, uintptr_t d)
{
    return kovane_xadd(p, d) + d;
}

inline uint64_t wide_add(volatile uint64_t *p, uint64_t d)
{
    for (;;) {
        // A torn read only makes the swap fail and the loop read again.
        uint64_t old = *p, sum = old + d;
        if (kovane_cmpxchg8b(p, (uint32_t)old, (uint32_t)(old >> 32),
                             (uint32_t)sum, (uint32_t)(sum >> 32)))
            return sum;
    }
}

inline void cpu_pause(void)
{
    kovane_pause();
}

#else
#error "atomic.h: no atomic operations for this compiler"
#endif

/* Pointers kept in words. */
inline void *pointer_load(const volatile uintptr_t *p, int order)
{
    return (void *)word_load(p, order);
}

inline void pointer_store(volatile uintptr_t *p, const void *v, int order)
{
    word_store(p, (uintptr_t)v, order);
}

#endif /* KOVANE_ATOMIC_H */
