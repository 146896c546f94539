/*
 * keys.h - the keys the C benchmarks measure, so store_bench's times and
 * callgrind_probe's instruction counts speak of the same work: for n, 2n
 * distinct keys of one shape, the first n to set and the next n never
 * set. Decimal keys are "0".."2n-1"; words are six-letter lowercase words,
 * bytes are 8 bytes of any value, both from a fixed splitmix sequence
 * (deterministic across platforms and library versions, unlike the
 * distributions of <random>); customer keys are "customer_0000000" on, 16
 * bytes that share their first nine ("customer`" from the ten millionth).
 */
#ifndef KOVANE_BENCH_KEYS_H
#define KOVANE_BENCH_KEYS_H

#include "support/splitmix.h"

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <unordered_set>
#include <vector>

enum { KEYS_DECIMAL, KEYS_WORDS, KEYS_BYTES, KEYS_CUSTOMER, KEY_SHAPES };

inline std::string key_of_shape(int shape, size_t i, uint64_t &state)
{
    if (shape == KEYS_DECIMAL)
        return std::to_string(i);
    if (shape == KEYS_CUSTOMER) {
        char buf[32];
        // Past ten million the ninth byte moves on ('_', then '`'), so
        // that the misses of ten million keys are not its hits again.
        snprintf(buf, sizeof buf, "customer%c%07zu", (char)('_' + i / 10000000),
                 i % 10000000);
        return buf;
    }
    uint64_t v = splitmix(state);
    if (shape == KEYS_BYTES)
        return std::string((const char *)&v, 8);
    std::string w(6, 'a');
    for (char &c : w) {
        c = (char)('a' + v % 26);
        v /= 26;
    }
    return w;
}

inline std::vector<std::string> bench_keys_of(int shape, size_t n)
{
    std::vector<std::string> keys;
    keys.reserve(2 * n);
    std::unordered_set<std::string> seen;
    uint64_t state = 20240611;
    for (size_t i = 0; keys.size() < 2 * n; ++i) {
        std::string k = key_of_shape(shape, i, state);
        if (shape == KEYS_DECIMAL || shape == KEYS_CUSTOMER || seen.insert(k).second)
            keys.push_back(k);
    }
    return keys;
}

inline std::vector<std::string> bench_keys(bool words, size_t n)
{
    return bench_keys_of(words ? KEYS_WORDS : KEYS_DECIMAL, n);
}

#endif
