/*
 * thread_record.cpp - where each thread's refusal record lives: the one
 * place that knows how this platform keeps data per thread. g++ (Linux,
 * and mingw for Windows, which emulates it) and MSVC give a thread-local
 * variable, zero in every new thread. OS/2 has no such variable: the
 * record is a block of the system's thread-local memory, at an address
 * that is the same in every thread and holds each thread's own words,
 * zeroed for every thread. The first thread that needs it allocates it
 * for the process; one that loses the race to publish its block gives it
 * back. That memory is read and written only a whole word at a time, by
 * the plain moves of atomic.h, the one form of access that 2ine, the
 * loader the OS/2 tests run under, emulates. Elsewhere one record serves
 * the whole process. Nothing here allocates from the library's heap. A
 * refused call writes the record, arrerror reads it, and a call that
 * succeeds clears it, reading it first so that it writes only when there
 * is something to clear.
 */
#include "compat.h"

#include "thread_record.h"

#if defined(__OS2__)

#include "atomic.h"

#define INCL_DOSPROCESS
#include <os2.h>

#include <string.h>

enum { RECORD_WORDS = sizeof(refusal) / sizeof(uintptr_t) };

static volatile uintptr_t block = 0; // the words' address, once allocated

/* The block, allocated on first use; NULL while none can be had. */
static volatile uintptr_t *thread_words(void)
{
    uintptr_t at = word_load(&block, ORDER_ACQUIRE);
    if (!at) {
        PULONG words = NULL;
        if (DosAllocThreadLocalMemory(RECORD_WORDS, &words) != 0)
            return NULL;
        if (word_swap_if(&block, 0, (uintptr_t)words))
            at = (uintptr_t)words;
        else {
            DosFreeThreadLocalMemory(words);
            at = word_load(&block, ORDER_ACQUIRE);
        }
    }
    return (volatile uintptr_t *)at;
}

void thread_refusal_get(refusal *out)
{
    uintptr_t copy[RECORD_WORDS];
    volatile uintptr_t *words = thread_words();
    for (int i = 0; i < RECORD_WORDS; ++i)
        copy[i] = words ? word_load(&words[i], ORDER_RELAXED) : 0;
    memcpy(out, copy, sizeof copy);
}

void thread_refusal_put(const refusal *in)
{
    uintptr_t copy[RECORD_WORDS];
    volatile uintptr_t *words = thread_words();
    if (!words)
        return;
    memcpy(copy, in, sizeof copy);
    for (int i = 0; i < RECORD_WORDS; ++i)
        word_store(&words[i], copy[i], ORDER_RELAXED);
}

void thread_refusal_forget(void)
{
    // No block yet: no thread has kept anything, and none is made here.
    uintptr_t at = word_load(&block, ORDER_ACQUIRE);
    if (!at)
        return;
    volatile uintptr_t *words = (volatile uintptr_t *)at;
    bool held = false;
    for (int i = 0; i < RECORD_WORDS; ++i)
        held |= word_load(&words[i], ORDER_RELAXED) != 0;
    if (!held)
        return;
    for (int i = 0; i < RECORD_WORDS; ++i)
        word_store(&words[i], 0, ORDER_RELAXED);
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

void thread_refusal_get(refusal *out)
{
    *out = record;
}

void thread_refusal_put(const refusal *in)
{
    record = *in;
}

void thread_refusal_forget(void)
{
    // A cause named for a call that then worked counts as held too.
    if (record.function || record.cause) {
        refusal none = {NULL, NULL, 0, 0};
        record = none;
    }
}

#endif
