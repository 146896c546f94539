/*
 * crafted_keys.h - key families built to collide under the index hash as
 * it once was: fixed and public, with the length XORed into a data word.
 * Each family holds keys of one length that differ only where the old mix
 * lost them, so under that hash every key of a family had the same slot;
 * under a seeded hash they must cost what ordinary keys of that length
 * cost. ordinary_keys gives those: the same lengths, distinct, with no
 * pattern. Shared by the store tests and the benchmarks.
 */
#ifndef KOVANE_TEST_CRAFTED_KEYS_H
#define KOVANE_TEST_CRAFTED_KEYS_H

#include "support/splitmix.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace crafted {

// The old hash's public constants, and its 32-bit mix's multiplier.
const uint64_t K1 = 0xA0761D6478BD642Full, K2 = 0xE7037ED1A0B428DBull;
const uint64_t C32 = 0x9E3779B97F4A7C15ull;

inline void put64(std::string &s, size_t at, uint64_t v)
{
    memcpy(&s[at], &v, 8);
}

struct family {
    const char *name;
    size_t length;
    std::string (*key)(uint64_t i); // the i-th key, distinct for each i
};

inline std::string with(size_t n, size_t at, uint64_t word, size_t i_at,
                        uint64_t i)
{
    std::string s(n, 'x');
    put64(s, at, word);
    if (i_at + 8 <= n)
        put64(s, i_at, i);
    else
        memcpy(&s[i_at], &i, n - i_at); // a 4-byte counter
    return s;
}

inline const std::vector<family> &families()
{
    static const std::vector<family> all = {
        {"12 bytes, first word K1", 12,
         [](uint64_t i) { return with(12, 0, K1, 8, i); }},
        {"16 bytes, first word K1", 16,
         [](uint64_t i) { return with(16, 0, K1, 8, i); }},
        {"16 bytes, last word K2^16", 16,
         [](uint64_t i) { return with(16, 8, K2 ^ 16, 0, i); }},
        {"24 bytes, bytes 8-15 K2", 24,
         [](uint64_t i) { return with(24, 8, K2, 0, i ^ 0x5555); }},
        {"64 bytes, block at 32 opens with K1", 64,
         [](uint64_t i) { return with(64, 32, K1, 0, i); }},
        {"16 bytes, 32-bit mix cancelled", 16,
         [](uint64_t i) {
             std::string s(16, '\0');
             put64(s, 0, i);
             put64(s, 8, ((i ^ K1) * C32) ^ K2 ^ 16 ^ 0x1234);
             return s;
         }},
    };
    return all;
}

/* n distinct keys of the given length (at least 4): a counter in the
   first four bytes, the rest spread by splitmix. */
inline std::vector<std::string> ordinary_keys(size_t length, size_t n)
{
    std::vector<std::string> keys;
    uint64_t state = 977;
    for (size_t i = 0; i < n; ++i) {
        std::string s(length, '\0');
        for (size_t at = 4; at < length; at += 8) {
            uint64_t z = splitmix(state);
            memcpy(&s[at], &z, length - at < 8 ? length - at : 8);
        }
        uint32_t counter = (uint32_t)i;
        memcpy(&s[0], &counter, 4);
        keys.push_back(s);
    }
    return keys;
}

inline std::vector<std::string> family_keys(const family &f, size_t n)
{
    std::vector<std::string> keys;
    for (size_t i = 0; i < n; ++i)
        keys.push_back(f.key(i));
    return keys;
}

} // namespace crafted

#endif
