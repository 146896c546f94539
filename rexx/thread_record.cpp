/*
 * thread_record.cpp - where each thread's refusal record lives: the one
 * place that knows how this platform keeps data per thread. g++ (Linux,
 * and mingw for Windows, which emulates it) and MSVC give a thread-local
 * variable, zero in every new thread. OS/2 has no such variable: the
 * record is a block of the system's thread-local memory, allocated once
 * for the process by the first thread that needs it, at an address that
 * is the same in every thread and holds each thread's own words, zeroed
 * for every thread. Elsewhere one record serves the whole process.
 * Nothing here allocates from the library's heap, and only a refused call
 * or arrerror comes here.
 */
#include "compat.h"

#include "thread_record.h"

#if defined(__OS2__)

#define INCL_DOSPROCESS
#include <os2.h>

static refusal *volatile block = NULL;

/* The block is allocated with every other thread of the process held, so
   that two threads refused at once cannot allocate it twice; a process
   that has used its thread-local memory up is asked again next time. */
refusal *thread_refusal(void)
{
    if (!block) {
        DosEnterCritSec();
        if (!block) {
            PULONG words = NULL;
            if (DosAllocThreadLocalMemory(sizeof(refusal) / sizeof(ULONG),
                                          &words) == 0)
                block = (refusal *)words;
        }
        DosExitCritSec();
    }
    return block;
}

#else

#if defined(__GNUC__)
#define KOVANE_THREAD_LOCAL __thread
#elif defined(_MSC_VER)
#define KOVANE_THREAD_LOCAL __declspec(thread)
#else
#define KOVANE_THREAD_LOCAL /* one record for the process */
#endif

static KOVANE_THREAD_LOCAL refusal record;

refusal *thread_refusal(void)
{
    return &record;
}

#endif
