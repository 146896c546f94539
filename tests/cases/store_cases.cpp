/*
 * store_cases.cpp - tables of cases for the table store, run through its
 * C interface by the GoogleTest suite and by the OS/2 store program: exact
 * byte-string keys, empty keys and values, updates and drops, the walk
 * order (ascending bucket, newest first within one), enough keys to build
 * and use the lookup index. Each table case is a list of steps on one
 * fresh table.
 */
#include "store_cases.h"

#include "case_check.h"
#include "kovane.h"

#include <stdio.h>
#include <string.h>

namespace {

enum op {
    SET,   /* key := value */
    GET,   /* key holds value (NULL: the key is absent) */
    DROP,  /* drop key */
    COUNT, /* the walk yields `len` keys */
    FIRST, /* the walk yields key first, and value (when not NULL) next */
    END
};

/* A byte string: len -1 means strlen. */
struct bytes {
    const char *p;
    int len;
};

struct step {
    op what;
    bytes key;
    bytes value;
};

struct store_case {
    const char *name;
    step steps[16];
};

#define B(s) {s, -1}
#define BN(s, n) {s, n}
#define NONE {NULL, -1}

const store_case CASES[] = {
    {"keys are exact byte strings",
     {{SET, B("key"), B("1")}, {SET, B("Key"), B("2")}, {SET, B("KEY"), B("3")},
      {SET, BN("k\0y", 3), B("4")}, {SET, BN("k\0", 2), B("5")},
      {SET, B("\x80\xff"), B("6")}, {SET, BN("", 0), B("7")},
      {GET, B("key"), B("1")}, {GET, B("KEY"), B("3")}, {GET, BN("k\0y", 3), B("4")},
      {GET, BN("k\0", 2), B("5")}, {GET, B("\x80\xff"), B("6")},
      {GET, BN("", 0), B("7")}, {GET, B("kEy"), NONE}, {COUNT, NONE, BN("", 7)},
      {END, NONE, NONE}}},
    {"values are replaced, emptied and dropped",
     {{SET, B("colour"), B("red")}, {SET, B("colour"), B("a much longer value")},
      {GET, B("colour"), B("a much longer value")}, {SET, B("colour"), BN("", 0)},
      {GET, B("colour"), BN("", 0)}, {DROP, B("absent"), NONE},
      {COUNT, NONE, BN("", 1)}, {DROP, B("colour"), NONE}, {GET, B("colour"), NONE},
      {COUNT, NONE, BN("", 0)}, {END, NONE, NONE}}},
    {"the walk goes by ascending bucket",
     {{SET, B("b"), B("vb")}, {SET, B("a"), B("va")}, {FIRST, B("a"), B("b")},
      {END, NONE, NONE}}},
    {"one bucket's keys walk newest first",
     // "a" and "\0a" share bucket 97.
     {{SET, B("a"), B("1")}, {SET, BN("\0a", 2), B("2")}, {FIRST, BN("\0a", 2), B("a")},
      {DROP, BN("\0a", 2), NONE}, {SET, BN("\0a", 2), B("3")},
      {FIRST, BN("\0a", 2), B("a")}, {SET, B("a"), B("4")}, {FIRST, BN("\0a", 2), B("a")},
      {END, NONE, NONE}}},
};

RXSTRING rx_of(bytes b)
{
    RXSTRING r;
    r.strptr = (char *)b.p;
    r.strlength = b.len < 0 ? (b.p ? strlen(b.p) : 0) : (ULONG)b.len;
    return r;
}

unsigned long walk_count(hash_table *t)
{
    RXSTRING *k = NULL, *v = NULL;
    unsigned long n = 0;
    for (RXSTRING *cur = NULL; kovane_iterate(t, cur, &k, &v); cur = k)
        ++n;
    return n;
}

void check_first(hash_table *t, const step &s, const char *name)
{
    RXSTRING *k = NULL, *v = NULL;
    CASE_EQ(kovane_iterate(t, NULL, &k, &v), 1, name);
    if (!k)
        return;
    CASE_TRUE(same_string(*k, rx_of(s.key)), name);
    if (s.value.p) {
        RXSTRING *k2 = NULL;
        CASE_EQ(kovane_iterate(t, k, &k2, &v), 1, name);
        if (k2)
            CASE_TRUE(same_string(*k2, rx_of(s.value)), name);
    }
}

void run_step(hash_table *t, const step &s, const char *name)
{
    RXSTRING key = rx_of(s.key), value = rx_of(s.value);
    if (s.what == SET) {
        CASE_EQ(kovane_set(t, &key, &value), 1, name);
    } else if (s.what == GET) {
        RXSTRING *got = kovane_get(t, &key);
        CASE_EQ(got != NULL, s.value.p != NULL, name);
        if (got && s.value.p) {
            CASE_TRUE(same_string(*got, value), name);
            CASE_EQ(got->strptr == NULL, got->strlength == 0, name);
        }
    } else if (s.what == DROP) {
        kovane_drop(t, &key);
    } else if (s.what == COUNT) {
        CASE_EQ(walk_count(t), (unsigned long)s.value.len, name);
    } else if (s.what == FIRST) {
        check_first(t, s, name);
    }
}

/* Keys "1" to "n": enough for the table to build its index. */
void many_keys(unsigned long n)
{
    const char *name = "many keys: set, get, drop every other, get";
    hash_table *t = kovane_new();
    CASE_TRUE(t != NULL, name);
    if (!t)
        return;
    char k[16], v[24];
    for (unsigned long i = 1; i <= n; ++i) {
        sprintf(k, "%lu", i);
        sprintf(v, "value %lu", i);
        RXSTRING key = {(ULONG)strlen(k), k}, value = {(ULONG)strlen(v), v};
        CASE_EQ(kovane_set(t, &key, &value), 1, name);
    }
    for (unsigned long i = 2; i <= n; i += 2) {
        sprintf(k, "%lu", i);
        RXSTRING key = {(ULONG)strlen(k), k};
        kovane_drop(t, &key);
    }
    for (unsigned long i = 1; i <= n; ++i) {
        sprintf(k, "%lu", i);
        sprintf(v, "value %lu", i);
        RXSTRING key = {(ULONG)strlen(k), k}, value = {(ULONG)strlen(v), v};
        RXSTRING *got = kovane_get(t, &key);
        CASE_EQ(got != NULL, i % 2 == 1, name);
        if (got)
            CASE_TRUE(same_string(*got, value), name);
    }
    CASE_EQ(walk_count(t), (n + 1) / 2, name);
    kovane_delete(t);
}

} // namespace

void run_store_cases(void)
{
    for (size_t c = 0; c < KOVANE_COUNT_OF(CASES); ++c) {
        hash_table *t = kovane_new();
        CASE_TRUE(t != NULL, CASES[c].name);
        if (!t)
            continue;
        for (const step *s = CASES[c].steps; s->what != END; ++s)
            run_step(t, *s, CASES[c].name);
        kovane_delete(t);
    }
    many_keys(20000);
}
