/*
 * compat.h - the few things that the compilers building kovane spell
 * differently: g++ and clang (Linux, and mingw-w64 for Windows) and Open
 * Watcom (OS/2). Every source of the library includes it before any other
 * header, so that <stdint.h> gives its limit macros to C++ everywhere
 * (Open Watcom gives them only when asked, and a missing UINTPTR_MAX
 * would silently take the 32-bit branch of every test of it). The hints
 * here change no result: a compiler without them gets plain code.
 */
#ifndef KOVANE_COMPAT_H
#define KOVANE_COMPAT_H

#ifndef __STDC_LIMIT_MACROS
#define __STDC_LIMIT_MACROS
#endif
#ifndef __STDC_CONSTANT_MACROS
#define __STDC_CONSTANT_MACROS
#endif
#include <stddef.h>
#include <stdint.h>

#if !defined(UINTPTR_MAX) || !defined(SIZE_MAX)
#error "<stdint.h> was included before compat.h, without its limit macros"
#endif

#if defined(__GNUC__)
#define KOVANE_LIKELY(c) __builtin_expect(!!(c), 1)
#define KOVANE_UNLIKELY(c) __builtin_expect(!!(c), 0)
#define KOVANE_ALWAYS_INLINE inline __attribute__((always_inline))
#define KOVANE_NOINLINE __attribute__((noinline))
#if defined(__i386__) && !defined(__SSE__)
/* An i386 build assumes no SSE, and its compiler then emits no prefetch at
   all: the instruction is used where cpuid, asked once as the library
   loads, says the processor has it (every x86 since the Pentium III and
   the Athlon XP). A prefetch never faults, whatever the address. */
#include <cpuid.h>
inline bool kovane_cpu_prefetches()
{
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE);
}
inline const bool kovane_can_prefetch = kovane_cpu_prefetches();
#define KOVANE_PREFETCH(p)                                                  \
    do {                                                                    \
        if (kovane_can_prefetch)                                            \
            __asm__("prefetcht0 (%0)" : : "r"(p));                          \
    } while (0)
#else
#define KOVANE_PREFETCH(p) __builtin_prefetch(p)
#endif
#else
#define KOVANE_LIKELY(c) (c)
#define KOVANE_UNLIKELY(c) (c)
#define KOVANE_ALWAYS_INLINE inline
#define KOVANE_NOINLINE
#define KOVANE_PREFETCH(p) ((void)0)
#endif

/* A check made when compiling. Open Watcom has no static_assert; an array
   of negative size stops it all the same. */
#define KOVANE_JOIN2(a, b) a##b
#define KOVANE_JOIN(a, b) KOVANE_JOIN2(a, b)
#if defined(__WATCOMC__)
#define KOVANE_STATIC_ASSERT(c, why)                                        \
    typedef char KOVANE_JOIN(kovane_static_check_, __LINE__)[(c) ? 1 : -1]
#else
#define KOVANE_STATIC_ASSERT(c, why) static_assert(c, why)
#endif

/* The number of elements of an array. */
#define KOVANE_COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

#endif /* KOVANE_COMPAT_H */
