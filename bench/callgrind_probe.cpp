/*
 * callgrind_probe.cpp - a program for valgrind --tool=callgrind that fills
 * a table with 1,000 keys (decimal "0".."999" or six-letter words, the
 * keys of store_bench) and then makes M calls of one operation: kovane_get
 * of keys present or absent, or kovane_set of a new key or of a present
 * one. Run with --toggle-collect=kovane_get (or kovane_set), the collected
 * instruction count, less that of the same run with M = 0, divided by M is
 * the cost of one call, including what malloc and free take. Instruction
 * counts do not change with the load on the machine, as times do.
 *   callgrind_probe decimal|words get_hit|get_miss|set_new|set_existing M
 * A new key is dropped again after its set (kovane_drop is not collected),
 * so every measured set finds the table at 1,000 keys.
 */
#include "keys.h"
#include "support/rx.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

static const size_t N = 1000;

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: callgrind_probe decimal|words "
                        "get_hit|get_miss|set_new|set_existing M\n");
        return 2;
    }
    bool words = strcmp(argv[1], "words") == 0;
    std::string op = argv[2];
    long m = atol(argv[3]);
    std::vector<std::string> keys = bench_keys(words, N);
    std::vector<RXSTRING> rk;
    for (const std::string &k : keys)
        rk.push_back(rx(k));
    std::string v1 = "v0000001", v2 = "v0000002"; // same length: a rewrite
    RXSTRING value = rx(v1), other = rx(v2);

    hash_table *t = kovane_new();
    for (size_t i = 0; i < N; ++i)
        kovane_set(t, &rk[i], &value);

    // Probing in insertion order would favour short walks to old keys no
    // more than to new ones; a fixed stride visits every key alike.
    size_t sink = 0;
    for (long j = 0; j < m; ++j) {
        size_t i = (size_t)(j * 389) % N;
        if (op == "get_hit") {
            RXSTRING *v = kovane_get(t, &rk[i]);
            sink += v ? v->strlength : 0;
        } else if (op == "get_miss") {
            sink += kovane_get(t, &rk[N + i]) == NULL;
        } else if (op == "set_new") {
            sink += (size_t)kovane_set(t, &rk[N + i], &value);
            kovane_drop(t, &rk[N + i]);
        } else if (op == "set_existing") {
            sink += (size_t)kovane_set(t, &rk[i], (j & 1) ? &value : &other);
        } else {
            fprintf(stderr, "callgrind_probe: unknown operation %s\n", op.c_str());
            return 2;
        }
    }
    kovane_delete(t);
    printf("%zu\n", sink);
    return 0;
}
