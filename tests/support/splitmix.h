/*
 * splitmix.h - the splitmix64 sequence, for keys that tests and benchmarks
 * make from a fixed seed: deterministic across platforms and library
 * versions, unlike the distributions of <random>.
 */
#ifndef KOVANE_TEST_SPLITMIX_H
#define KOVANE_TEST_SPLITMIX_H

#include <stdint.h>

inline uint64_t splitmix(uint64_t &state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

#endif
