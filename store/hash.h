/*
 * hash.h - the keyed hash that places a key in a table's lookup index.
 * Every table's index has a seed of its own, drawn from the process
 * secret (secret.h), so keys found to collide in one table, or one
 * process, are worth nothing in another. Invariants the mix keeps, on
 * every build alike:
 *  - each multiplicand is a word of the key XORed with seed material, so
 *    no key can make one zero, or equal another, without knowing the seed;
 *  - the length enters as length x an odd seed word, so keys of different
 *    lengths never alias whatever their bytes (as "a" and "a\0" might);
 *  - within one length the words read are a one-to-one image of the key;
 *  - a long key's state enters every block's multiply, and no block can
 *    cancel what came before without knowing the state.
 * The multiply is 64 x 64 -> 128 bits, the two halves folded; where the
 * compiler has no 128-bit type (the 32-bit builds) it is made of four
 * 32 x 32 -> 64-bit multiplies and gives the same result, so every build
 * places keys alike.
 */
#ifndef KOVANE_HASH_H
#define KOVANE_HASH_H

#include "compat.h"

#include <string.h>

/* The seed of one table's index. len is odd. */
struct hash_seed {
    uint64_t lo, hi, len, tail;
};

inline uint32_t load32(const unsigned char *p)
{
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t load64(const unsigned char *p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* Up to 3 bytes packed so that equal values mean equal bytes, given equal
   lengths: for n = 1, 2, 3 the three positions together cover every byte. */
inline uint32_t pack_short(const unsigned char *p, size_t n)
{
    return (uint32_t)p[0] | (uint32_t)p[n >> 1] << 8 | (uint32_t)p[n - 1] << 16;
}

/* The 128-bit product of a and b, its halves XORed together, made of four
   32 x 32 -> 64-bit multiplies. */
inline uint64_t fold_multiply_halves(uint64_t a, uint64_t b)
{
    uint64_t a0 = (uint32_t)a, a1 = a >> 32, b0 = (uint32_t)b, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (uint32_t)p01 + (uint32_t)p10;
    uint64_t lo = mid << 32 | (uint32_t)p00;
    uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return lo ^ hi;
}

/* The same, in one multiply where the compiler has 128-bit arithmetic. */
inline uint64_t fold_multiply(uint64_t a, uint64_t b)
{
#ifdef __SIZEOF_INT128__
    __uint128_t r = (__uint128_t)a * b;
    return (uint64_t)r ^ (uint64_t)(r >> 64);
#else
    return fold_multiply_halves(a, b);
#endif
}

inline uint32_t fold32(uint64_t h) { return (uint32_t)(h ^ (h >> 32)); }

uint32_t seeded_hash_long(const unsigned char *p, size_t n,
                          const hash_seed *seed);

/* A seed no one outside the process can know, new on every call. */
hash_seed hash_seed_fresh(void);

/* The two words a key of at most 16 bytes is read as (as the chain search
   reads it): overlapping words for 4 to 16 bytes, up to 3 bytes packed
   into the first. For keys of one length the pair is one-to-one. */
inline void short_key_words(const unsigned char *p, size_t n, uint64_t *a,
                            uint64_t *b)
{
    if (n >= 8) {
        *a = load64(p);
        *b = load64(p + n - 8);
    } else if (n >= 4) {
        *a = load32(p);
        *b = load32(p + n - 4);
    } else {
        *a = n ? pack_short(p, n) : 0;
        *b = 0;
    }
}

/* The hash of n bytes at p under seed. Keys of up to 16 bytes, most keys,
   are two words mixed by one multiply. */
inline uint32_t seeded_hash(const unsigned char *p, size_t n,
                            const hash_seed *seed)
{
    if (n > 16)
        return seeded_hash_long(p, n, seed);
    uint64_t a, b;
    short_key_words(p, n, &a, &b);
    return fold32(fold_multiply(a ^ seed->lo ^ n * seed->len, b ^ seed->hi));
}

#endif /* KOVANE_HASH_H */
