# keys.awk - writes the keys of one REXX benchmark run, one line per key:
# the key to set, a key that is never set (for misses), and a position in
# a fixed shuffle of 1..n (the order in which hits are probed).
#   awk -v shape=decimal|words|dict|named|pairs|mixed -v n=N -f keys.awk [WORDLIST]
# Named keys are "name0000001" on (printf's name%07d); pairs are "row,col"
# of a square grid, row by row, as a program keeps a table's cells; mixed
# keys take turns: a number, a named key, a pair and a six-letter word.
# Dictionary keys: up to the size of the list, words of the list; past it
# (10^6 keys, say, from ~100,000 words) every word of the list, each
# followed by a few two-word compounds "first-second" of it and other
# words of the list, e.g. "apple-zenith", n / (words in the list) keys
# per word in all, in the list's order. The list has no "-", so a compound
# is never a word and two compounds differ when their word pairs do.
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

# The word with letters added until it is no word of the list.
function non_word(w,   m) {
    m = w "x"
    while (m in is_word) m = m "x"
    return m
}

shape == "dict" { word[++total] = $0; is_word[$0] = 1 }

END {
    seed = 20240611
    if (shape == "decimal") {
        # Misses are the next n numbers: an index past the end.
        for (i = 1; i <= n; ++i) { hit[i] = i; miss[i] = n + i }
    } else if (shape == "named") {
        for (i = 1; i <= n; ++i) {
            hit[i] = sprintf("name%07d", i); miss[i] = sprintf("name%07d", n + i)
        }
    } else if (shape == "pairs") {
        # A miss is a cell of the next column, which no row reaches.
        side = int(sqrt(n)); if (side * side < n) ++side
        for (i = 1; i <= n; ++i) {
            r = int((i - 1) / side) + 1
            hit[i] = r "," ((i - 1) % side + 1); miss[i] = r "," (side + 1)
        }
    } else if (shape == "mixed") {
        side = int(sqrt(n)); if (side * side < n) ++side
        for (i = 1; i <= n; ++i) {
            kind = i % 4
            if (kind == 0) { hit[i] = i; miss[i] = n + i }
            else if (kind == 1) { hit[i] = sprintf("name%07d", i); miss[i] = sprintf("name%07d", n + i) }
            else if (kind == 2) { hit[i] = int(i / side) + 1 "," (i % side + 1); miss[i] = int(i / side) + 1 "," (side + 1) }
            else {
                do w = six_letters(); while (w in seen)
                seen[w] = 1; hit[i] = w; miss[i] = w "1"
            }
        }
    } else if (shape == "words") {
        got = 0
        while (got < 2 * n) {
            w = six_letters()
            if (w in seen) continue
            seen[w] = 1
            ++got
            if (got <= n) hit[got] = w; else miss[got - n] = w
        }
    } else if (shape == "dict" && n <= total) {
        # An evenly spaced sample in the list's own (alphabetical) order,
        # so small n still spans the whole alphabet. A miss is its word
        # with letters added until it is no word of the list.
        for (i = 1; i <= n; ++i) {
            hit[i] = word[int((i - 1) * total / n) + 1]
            miss[i] = non_word(hit[i])
        }
    } else if (shape == "dict") {
        # Word a, in list order, is followed by its compounds with other
        # words drawn at random (none twice for one word), word a having
        # int(a*n/total) - int((a-1)*n/total) keys, itself included. A
        # word's miss is as above; a compound's is its first word, "-"
        # and its second word's miss: no compound (its second part is no
        # word) and no word (it has a "-").
        if (total == 0 || int((n + total - 1) / total) > total) {
            print "keys.awk: too few words for " n " keys" > "/dev/stderr"; exit 2
        }
        got = 0
        for (a = 1; a <= total; ++a) {
            c = int(a * n / total) - int((a - 1) * n / total)
            ++got
            hit[got] = word[a]; miss[got] = non_word(word[a])
            split("", second)
            for (r = 1; r < c; ++r) {
                do b = next_random() % total + 1; while (b in second)
                second[b] = 1
                ++got
                hit[got] = word[a] "-" word[b]
                miss[got] = word[a] "-" non_word(word[b])
            }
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
