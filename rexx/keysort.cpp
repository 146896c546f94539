/*
 * keysort.cpp - an introsort of key pointers (keysort.h): quicksort with
 * the median of three as pivot, recursing into the smaller part only;
 * heap sort for any range that has been split more than 2 log2 n times,
 * which bounds the worst case that crafted keys could force on the
 * quicksort; insertion sort for short ranges. The C library's qsort is not
 * used: glibc's allocates a copy of the array, which this library would
 * neither see fail nor count.
 */
#include "compat.h"

#include "keysort.h"

#include <string.h>

/* Ranges this short are finished by insertion. */
enum { SHORT_RANGE = 16 };

/* How far ahead of each scan of a split its keys are fetched: every
   comparison reads a key at a new place in memory, and fetching them early
   was measured to make the sort of 10^6 keys about twice as fast. */
enum { FETCH_AHEAD = 8 };

static bool key_less(const RXSTRING *a, const RXSTRING *b)
{
    size_t n = a->strlength < b->strlength ? a->strlength : b->strlength;
    int c = n ? memcmp(a->strptr, b->strptr, n) : 0;
    return c < 0 || (c == 0 && a->strlength < b->strlength);
}

static void swap_keys(const RXSTRING **a, const RXSTRING **b)
{
    const RXSTRING *t = *a;
    *a = *b;
    *b = t;
}

static void insertion_sort(const RXSTRING **keys, size_t n)
{
    for (size_t i = 1; i < n; ++i) {
        const RXSTRING *k = keys[i];
        size_t j = i;
        for (; j > 0 && key_less(k, keys[j - 1]); --j)
            keys[j] = keys[j - 1];
        keys[j] = k;
    }
}

static void sift_down(const RXSTRING **keys, size_t root, size_t n)
{
    const RXSTRING *k = keys[root];
    for (size_t child; (child = 2 * root + 1) < n; root = child) {
        if (child + 1 < n && key_less(keys[child], keys[child + 1]))
            ++child;
        if (!key_less(k, keys[child]))
            break;
        keys[root] = keys[child];
    }
    keys[root] = k;
}

static void heap_sort(const RXSTRING **keys, size_t n)
{
    for (size_t i = n / 2; i-- > 0;)
        sift_down(keys, i, n);
    for (size_t end = n; end-- > 1;) {
        swap_keys(&keys[0], &keys[end]);
        sift_down(keys, 0, end);
    }
}

/* Splits keys[0..n), n > 2, around the median of its first, middle and
   last keys and returns where that pivot ends: every key before it is
   smaller, every key after it larger. */
static size_t partition(const RXSTRING **keys, size_t n)
{
    size_t mid = n / 2, last = n - 1;
    if (key_less(keys[mid], keys[0]))
        swap_keys(&keys[mid], &keys[0]);
    if (key_less(keys[last], keys[mid]))
        swap_keys(&keys[last], &keys[mid]);
    if (key_less(keys[mid], keys[0]))
        swap_keys(&keys[mid], &keys[0]);
    // Now keys[0] < pivot < keys[last], which stop both scans.
    swap_keys(&keys[0], &keys[mid]);
    const RXSTRING *pivot = keys[0];
    size_t i = 0, j = n;
    for (;;) {
        do {
            ++i;
            KOVANE_PREFETCH(keys[i + FETCH_AHEAD < n ? i + FETCH_AHEAD : i]);
        } while (key_less(keys[i], pivot));
        do {
            --j;
            KOVANE_PREFETCH(keys[j > FETCH_AHEAD ? j - FETCH_AHEAD : j]);
        } while (key_less(pivot, keys[j]));
        if (i >= j)
            break;
        swap_keys(&keys[i], &keys[j]);
    }
    swap_keys(&keys[0], &keys[j]);
    return j;
}

static void sort_range(const RXSTRING **keys, size_t n, unsigned depth)
{
    while (n > SHORT_RANGE) {
        if (depth == 0) {
            heap_sort(keys, n);
            return;
        }
        --depth;
        size_t p = partition(keys, n);
        size_t above = n - p - 1;
        if (p < above) {
            sort_range(keys, p, depth);
            keys += p + 1;
            n = above;
        } else {
            sort_range(keys + p + 1, above, depth);
            n = p;
        }
    }
    insertion_sort(keys, n);
}

void sort_keys(const RXSTRING **keys, size_t n)
{
    unsigned depth = 0;
    for (size_t m = n; m > 1; m >>= 1)
        depth += 2;
    sort_range(keys, n, depth);
}
