/*
 * spin.h - how the library's waiters wait, and whether the platform can
 * fork. A waiter spins a while with the CPU's pause hint (atomic.h), then
 * gives up its time slice on every round, so that many threads on few
 * cores do not spin against the one they wait for, and a wait that lasts
 * (a random source that blocks early in boot, say) costs next to nothing.
 * KOVANE_HAS_FORK is defined where a process can fork (not on Windows or
 * OS/2): there, state that another thread may hold at the moment of a
 * fork is put right in the child by a pthread_atfork handler.
 */
#ifndef KOVANE_SPIN_H
#define KOVANE_SPIN_H

#include "compat.h"

// OS/2: before any header that brings in os2.h without asking for these.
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

#include "atomic.h"

/* Gives the rest of this thread's time slice to another thread. */
inline void give_way(void)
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
