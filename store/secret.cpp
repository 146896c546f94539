/*
 * secret.cpp - the process secret (secret.h): drawn once, on first use,
 * by whichever thread gets there first while any others wait, pausing and
 * then yielding (spin.h), for the draw; from then on it never changes in
 * the process (but for the test hooks). The child of a fork draws a
 * secret of its own on first use, with its counter started again, even
 * when the fork came in the middle of the parent's draw. The fallback
 * mix, used only when the system has no random source or it fails, puts
 * the clock, addresses of this process, its id and a counter through
 * SipHash, so two processes started together still differ; on OS/2,
 * which has no random source, it is what serves, with the high-resolution
 * timer for the clock. Every output is SipHash-2-4 of a counter under the
 * secret.
 */
#include "compat.h"

#include "secret.h"

#include "atomic.h"

#include <string.h>
#include <time.h>

#if defined(_WIN32)
#include <windows.h>
// RtlGenRandom: exported by advapi32 as SystemFunction036, on every
// Windows since XP, and by Wine.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);
#elif defined(__OS2__) || defined(KOVANE_OS2)
#define INCL_DOSPROFILE
#define INCL_DOSMISC
#define INCL_DOSPROCESS // for spin.h
#include <os2.h>
#elif defined(__linux__)
#include <errno.h>
#include <sys/random.h>
#endif

#include "spin.h"
#ifdef KOVANE_HAS_FORK
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

enum { UNDRAWN, DRAWING, READY };
volatile uintptr_t state = UNDRAWN;
// Written before state turns READY and read only after it has: the state
// word's release and acquire order them.
uint64_t key0 = 0, key1 = 0;
uint64_t derived = 0; // process_secret, made with the key
volatile uint64_t counter = 0;

inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void sip_round(uint64_t &v0, uint64_t &v1, uint64_t &v2, uint64_t &v3)
{
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
}

/* Weak, but never failing: what can differ between processes and runs. */
void fallback_key(uint64_t out[2])
{
    static volatile uint64_t calls = 0;
    uint64_t k0 = (uint64_t)time(NULL), k1 = (uint64_t)clock();
#if defined(_WIN32)
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    k1 ^= (uint64_t)t.QuadPart << 17;
    k0 ^= (uint64_t)GetCurrentProcessId() << 32;
#elif defined(__OS2__) || defined(KOVANE_OS2)
    // The high-resolution timer and the milliseconds since boot: the best
    // OS/2 offers, having no random source.
    QWORD t;
    if (DosTmrQueryTime(&t) == 0)
        k1 ^= (uint64_t)t.ulHi << 32 ^ t.ulLo;
    ULONG ms = 0;
    if (DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms) == 0)
        k0 ^= (uint64_t)ms << 24;
#elif defined(CLOCK_MONOTONIC)
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    k1 ^= (uint64_t)ts.tv_nsec << 20 ^ (uint64_t)ts.tv_sec;
#endif
#ifdef KOVANE_HAS_FORK
    // Children of one fork share addresses and counts, not their ids.
    k0 ^= (uint64_t)getpid() << 40;
#endif
    int local = 0;
    uint64_t where = (uint64_t)(uintptr_t)&local ^ (uint64_t)(uintptr_t)&calls << 32;
    uint64_t n = wide_add(&calls, 1);
    out[0] = siphash_word(k0, k1, where ^ n);
    out[1] = siphash_word(k1, k0 ^ n, out[0] ^ (uint64_t)(uintptr_t)&fallback_key);
}

void draw_key(uint64_t out[2])
{
    if (!system_random(out, 2 * sizeof out[0]))
        fallback_key(out);
}

#ifdef KOVANE_HAS_FORK
/* The child of a fork has only the forking thread. The parent's secret
   and counter stay the parent's, and a draw that another thread had under
   way has no thread left to finish it: the child draws its own. */
void forked_child()
{
    word_store(&state, UNDRAWN, ORDER_RELAXED);
}

pthread_once_t watching = PTHREAD_ONCE_INIT;
void watch() { pthread_atfork(NULL, NULL, forked_child); }
#endif

/* Has forked_child run in the child of every fork from now on. Called
   before any draw starts and whenever a key is installed, so that no fork
   can find a secret, or a draw under way, without it. */
void watch_forks()
{
#ifdef KOVANE_HAS_FORK
    pthread_once(&watching, watch);
#endif
}

#ifdef KOVANE_TEST_HOOKS
void (*draw_gate)(void) = NULL;
#endif

/* Makes k the secret, with what is derived from it, and restarts the
   counter of secret_fresh; readers see it once state is READY. */
void install_key(const uint64_t k[2])
{
    watch_forks();
    key0 = k[0];
    key1 = k[1];
    derived = siphash_word(k[0], k[1], 0);
    counter = 0; // secret_fresh never uses counter 0
    word_store(&state, READY, ORDER_RELEASE);
}

/* Draws the secret if no thread has yet, or waits for the one drawing. */
void ensure_drawn()
{
    if (word_load(&state, ORDER_ACQUIRE) == READY)
        return;
    watch_forks();
    if (word_swap_if(&state, UNDRAWN, DRAWING)) {
        uint64_t k[2];
#ifdef KOVANE_TEST_HOOKS
        if (draw_gate)
            draw_gate();
#endif
        draw_key(k);
        install_key(k);
        return;
    }
    unsigned rounds = 0;
    while (word_load(&state, ORDER_ACQUIRE) != READY)
        wait_round(&rounds);
}

} // namespace

uint64_t siphash_word(uint64_t k0, uint64_t k1, uint64_t m)
{
    uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
    uint64_t last = (uint64_t)8 << 56; // the message length, 8 bytes
    v3 ^= m;
    sip_round(v0, v1, v2, v3);
    sip_round(v0, v1, v2, v3);
    v0 ^= m;
    v3 ^= last;
    sip_round(v0, v1, v2, v3);
    sip_round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        sip_round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

#ifdef KOVANE_TEST_HOOKS
static volatile uintptr_t system_fails = 0;
void secret_system_fails(bool fails) { word_store(&system_fails, fails, ORDER_RELAXED); }
#endif

bool system_random(void *out, size_t n)
{
#ifdef KOVANE_TEST_HOOKS
    if (word_load(&system_fails, ORDER_RELAXED))
        return false;
#endif
#if defined(_WIN32)
    return SystemFunction036(out, (ULONG)n) != 0;
#elif defined(__OS2__) || defined(KOVANE_OS2)
    (void)out;
    (void)n;
    return false; // OS/2 offers no random source: the fallback serves
#elif defined(__linux__)
    unsigned char *p = (unsigned char *)out;
    while (n > 0) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= (size_t)got;
    }
    return true;
#else
    (void)out;
    (void)n;
    return false; // no source known here: the fallback serves
#endif
}

uint64_t process_secret(void)
{
    ensure_drawn();
    return derived;
}

uint64_t secret_fresh(void)
{
    ensure_drawn();
    return siphash_word(key0, key1, wide_add(&counter, 1));
}

#ifdef KOVANE_TEST_HOOKS
void secret_fix(uint64_t seed)
{
    const uint64_t k[2] = {siphash_word(seed, ~seed, 1), siphash_word(seed, ~seed, 2)};
    install_key(k);
}

void secret_forget(void)
{
    word_store(&state, UNDRAWN, ORDER_RELEASE);
}

void secret_draw_gate(void (*gate)(void))
{
    draw_gate = gate;
}

void secret_from_system(void)
{
    uint64_t k[2];
    draw_key(k);
    install_key(k);
}

/* Test builds start reproducible: the secret is fixed before main. */
static const bool fixed_at_start = (secret_fix(0), true);
#endif
