/*
 * hash.cpp - the keyed hash of keys longer than 16 bytes, and fresh seeds
 * (hash.h). A long key goes 16 bytes per multiply, each step taking the
 * state into one multiplicand; the last step reads the key's last 16
 * bytes, overlapping the loop's last block, so every byte is read and no
 * read goes past the key.
 */
#include "compat.h"

#include "hash.h"

#include "secret.h"

uint32_t seeded_hash_long(const unsigned char *p, size_t n,
                          const hash_seed *seed)
{
    const unsigned char *end = p + n;
    uint64_t h = seed->tail ^ n * seed->len;
    for (; end - p > 16; p += 16)
        h = fold_multiply(load64(p) ^ seed->lo, load64(p + 8) ^ h);
    h = fold_multiply(load64(end - 16) ^ seed->hi, load64(end - 8) ^ h);
    return fold32(h);
}

hash_seed hash_seed_fresh(void)
{
    hash_seed s;
    s.lo = secret_fresh();
    s.hi = secret_fresh();
    s.len = secret_fresh() | 1;
    s.tail = secret_fresh();
    return s;
}
