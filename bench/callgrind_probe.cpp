/*
 * callgrind_probe.cpp - a program for valgrind --tool=callgrind that fills
 * a table with N keys (1,000 unless given; keys of one of store_bench's
 * shapes, keys.h) and then makes M calls of one operation: kovane_get of
 * keys present or absent, kovane_set of a new key or of a present one,
 * kovane_drop of present keys (at most N), or kovane_iterate, M whole
 * walks. Run with --toggle-collect=kovane_get (or kovane_set), the collected
 * instruction count, less that of the same run with M = 0, divided by M is
 * the cost of one call, including what malloc and free take. Instruction
 * counts do not change with the load on the machine, as times do.
 *   callgrind_probe decimal|words|bytes8|customer
 *                   get_hit|get_miss|set_new|set_existing|drop|walk M [N]
 * A new key is dropped again after its set (kovane_drop is not collected),
 * so every measured set finds the table at N keys. With --cache-sim=yes
 * the same runs count cache misses per call.
 */
#include "keys.h"
#include "support/rx.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

static const char *const SHAPE_NAMES[] = {"decimal", "words", "bytes8",
                                          "customer"};

int main(int argc, char **argv)
{
    int shape = 0;
    while (argc >= 4 && shape < KEY_SHAPES && strcmp(argv[1], SHAPE_NAMES[shape]) != 0)
        ++shape;
    if ((argc != 4 && argc != 5) || shape == KEY_SHAPES) {
        fprintf(stderr, "usage: callgrind_probe decimal|words|bytes8|customer "
                        "get_hit|get_miss|set_new|set_existing|drop|walk M [N]\n");
        return 2;
    }
    std::string op = argv[2];
    long m = atol(argv[3]);
    const size_t N = argc == 5 ? (size_t)atol(argv[4]) : 1000;
    std::vector<std::string> keys = bench_keys_of(shape, N);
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
        size_t i = (size_t)((uint64_t)j * 389 % N);
        if (op == "get_hit") {
            RXSTRING *v = kovane_get(t, &rk[i]);
            sink += v ? v->strlength : 0;
        } else if (op == "get_miss") {
            sink += kovane_get(t, &rk[N + i]) == NULL;
        } else if (op == "set_new") {
            sink += (size_t)kovane_set(t, &rk[N + i], &value);
            kovane_drop(t, &rk[N + i]);
        } else if (op == "drop") {
            if ((size_t)j < N)
                kovane_drop(t, &rk[i]);
        } else if (op == "walk") {
            RXSTRING *k = NULL, *v = NULL;
            for (RXSTRING *cur = NULL; kovane_iterate(t, cur, &k, &v); cur = k)
                sink += k->strlength + v->strlength;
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
