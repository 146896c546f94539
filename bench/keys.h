/*
 * keys.h - the keys both C benchmarks measure, so store_bench's times and
 * callgrind_probe's instruction counts speak of the same work: for n, 2n
 * keys of one shape, the first n to set and the next n never set. Decimal
 * keys are "0".."2n-1"; words are distinct six-letter lowercase words from
 * a fixed splitmix sequence, deterministic across platforms and library
 * versions, unlike the distributions of <random>.
 */
#ifndef KOVANE_BENCH_KEYS_H
#define KOVANE_BENCH_KEYS_H

#include "support/splitmix.h"

#include <stdint.h>

#include <string>
#include <unordered_set>
#include <vector>


inline std::vector<std::string> bench_keys(bool words, size_t n)
{
    std::vector<std::string> keys;
    if (!words) {
        for (size_t i = 0; i < 2 * n; ++i)
            keys.push_back(std::to_string(i));
        return keys;
    }
    std::unordered_set<std::string> seen;
    uint64_t state = 20240611;
    while (keys.size() < 2 * n) {
        uint64_t v = splitmix(state);
        std::string w(6, 'a');
        for (char &c : w) {
            c = (char)('a' + v % 26);
            v /= 26;
        }
        if (seen.insert(w).second)
            keys.push_back(w);
    }
    return keys;
}

#endif
