/*
 * secret.h - the process secret and the values keyed with it. The secret
 * is 128 bits drawn once per process, on first use, from the system's
 * random source (getrandom on Linux, RtlGenRandom on Windows); where that
 * source is missing or fails (OS/2 has none), it is mixed instead from the
 * clock, addresses of this process and a counter, which is weaker but
 * never fails a call. Everything handed out is a SipHash-2-4 of a counter
 * under that secret, so no output reveals the secret or the next output.
 * The child of a fork draws a secret of its own, so it never repeats
 * what its parent or another child hands out. Safe to call from any
 * thread. The store keys each table's index hash
 * with these values (index.h); the REXX layer keys its handles with them.
 */
#ifndef KOVANE_SECRET_H
#define KOVANE_SECRET_H

#include "compat.h"


/* 64 bits that stay the same for the life of the process and are known to
   no one outside it. */
uint64_t process_secret(void);

/* A new 64-bit value on every call, unpredictable without the secret:
   seeds for tables, generation keys for handles. */
uint64_t secret_fresh(void);

/* SipHash-2-4 of the 8-byte message m under the 128-bit key (k0, k1). */
uint64_t siphash_word(uint64_t k0, uint64_t k1, uint64_t m);

/* Fills out with n bytes from the system's random source; false when it
   has none or it failed (nothing is then promised of out). */
bool system_random(void *out, size_t n);

#ifdef KOVANE_TEST_HOOKS
/* Test builds start from a fixed secret, so runs are reproducible. This
   fixes it anew from seed and restarts the counter of secret_fresh. */
void secret_fix(uint64_t seed);
/* Draws the secret the way a release build does, from the system. */
void secret_from_system(void);
/* With true, system_random fails from now on, as where there is none. */
void secret_system_fails(bool fails);
/* Puts the secret back to undrawn, as in a process that has not used it
   yet; no other thread may be using it. */
void secret_forget(void);
/* gate, unless NULL, runs in the thread that draws the secret, before it
   draws: a test holds a draw under way with it. */
void secret_draw_gate(void (*gate)(void));
#endif

#endif /* KOVANE_SECRET_H */
