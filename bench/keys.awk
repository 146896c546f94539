# keys.awk - writes the keys of one REXX benchmark run, one line per key:
# the key to set, a key that is never set (for misses), and a position in
# a fixed shuffle of 1..n (the order in which hits are probed).
#   awk -v shape=decimal|words|dict -v n=N -f keys.awk [WORDLIST]
# The same shape and n always give the same lines, on any awk: the random
# numbers are the Park-Miller generator, whose products stay below 2^47 and
# so are exact in awk's double arithmetic.
function next_random() {
    seed = (seed * 48271) % 2147483647
    return seed
}

function six_letters(   x, w, i) {
    x = next_random() % 308915776 # 26^6
    w = ""
    for (i = 0; i < 6; ++i) {
        w = w substr("abcdefghijklmnopqrstuvwxyz", x % 26 + 1, 1)
        x = int(x / 26)
    }
    return w
}

shape == "dict" { word[++total] = $0; is_word[$0] = 1 }

END {
    seed = 20240611
    if (shape == "decimal") {
        # Misses are the next n numbers: an index past the end.
        for (i = 1; i <= n; ++i) { hit[i] = i; miss[i] = n + i }
    } else if (shape == "words") {
        got = 0
        while (got < 2 * n) {
            w = six_letters()
            if (w in seen) continue
            seen[w] = 1
            ++got
            if (got <= n) hit[got] = w; else miss[got - n] = w
        }
    } else if (shape == "dict") {
        if (total < n) { print "keys.awk: only " total " words" > "/dev/stderr"; exit 2 }
        # An evenly spaced sample in the list's own (alphabetical) order,
        # so small n still spans the whole alphabet. A miss is its word
        # with letters added until it is no word of the list.
        for (i = 1; i <= n; ++i) {
            hit[i] = word[int((i - 1) * total / n) + 1]
            m = hit[i] "x"
            while (m in is_word) m = m "x"
            miss[i] = m
        }
    } else {
        print "keys.awk: unknown shape '" shape "'" > "/dev/stderr"; exit 2
    }
    for (i = 1; i <= n; ++i) perm[i] = i
    for (i = n; i > 1; --i) {
        j = next_random() % i + 1
        t = perm[i]; perm[i] = perm[j]; perm[j] = t
    }
    for (i = 1; i <= n; ++i) print hit[i], miss[i], perm[i]
}
