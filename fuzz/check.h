/*
 * check.h - how the fuzz targets report that the library and their model
 * disagree: a message naming the check and the bytes involved, then
 * abort(), so libFuzzer stops at once and keeps the input that led there.
 * Every disagreement starts with "MODEL MISMATCH", which tells it apart
 * from a sanitizer's report in the fuzzer's log.
 */
#ifndef KOVANE_FUZZ_CHECK_H
#define KOVANE_FUZZ_CHECK_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

/* Printable form of a byte string: bytes outside 0x21..0x7e as \xNN. */
inline std::string shown(const std::string &s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c > 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += (char)c;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

[[noreturn]] inline void mismatch(const char *file, int line, const char *what,
                                  const std::string &detail)
{
    fprintf(stderr, "MODEL MISMATCH %s:%d: %s\n  %s\n", file, line, what,
            detail.c_str());
    fflush(stderr);
    abort();
}

/* For the harness's own O(N) loops (walk orders, whole-table checks): no
   coverage tracing. Their comparisons are not the library's paths, they
   would only reward inputs for the harness's loop counts, and tracing them
   costs more than the checks. AddressSanitizer still covers them. */
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

#define FUZZ_CHECK(cond, detail)                                             \
    do {                                                                     \
        if (!(cond))                                                         \
            mismatch(__FILE__, __LINE__, #cond, (detail));                   \
    } while (0)

#endif
