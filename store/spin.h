/*
 * spin.h - how the library's waiters wait, and whether the platform can
 * fork. A waiter spins a while with the CPU's pause hint, then gives up
 * its time slice on every round, so that many threads on few cores do not
 * spin against the one they wait for, and a wait that lasts (a random
 * source that blocks early in boot, say) costs next to nothing.
 * KOVANE_HAS_FORK is defined where a process can fork (not on Windows or
 * OS/2): there, state that another thread may hold at the moment of a
 * fork is put right in the child by a pthread_atfork handler.
 */
#ifndef KOVANE_SPIN_H
#define KOVANE_SPIN_H

#if defined(_WIN32)
#include <windows.h>
#elif defined(__OS2__)
#ifndef INCL_DOSPROCESS
#define INCL_DOSPROCESS
#endif
#include <os2.h>
#else
#include <sched.h>
#define KOVANE_HAS_FORK 1
#endif

/* Tells the CPU that this is a spin-wait, so that it gives way to the
   other hardware thread of its core rather than race round the loop. */
inline void cpu_pause()
{
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    __builtin_ia32_pause();
#elif defined(__GNUC__) && (defined(__aarch64__) || (defined(__arm__) && __ARM_ARCH >= 7))
    __asm__ __volatile__("yield");
#endif
}

/* Gives the rest of this thread's time slice to another thread. */
inline void give_way()
{
#if defined(_WIN32)
    SwitchToThread();
#elif defined(__OS2__)
    DosSleep(0);
#else
    sched_yield();
#endif
}

/* One round of a wait; *rounds counts the rounds so far. */
inline void wait_round(unsigned *rounds)
{
    if (++*rounds < 100)
        cpu_pause();
    else
        give_way();
}

#endif /* KOVANE_SPIN_H */
