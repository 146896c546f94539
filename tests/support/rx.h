/*
 * rx.h - test helpers for counted strings and table contents: build an
 * RXSTRING over a std::string, read one back, and take a snapshot of a
 * table (its entries in walk order, and its side table's) for comparing
 * a table before and after an operation.
 */
#ifndef KOVANE_TEST_RX_H
#define KOVANE_TEST_RX_H

#include "kovane.h"

#include <string.h>

#include <string>
#include <utility>
#include <vector>

inline RXSTRING rx(const std::string &s)
{
    RXSTRING r;
    r.strlength = s.size();
    r.strptr = const_cast<char *>(s.data());
    return r;
}

// A literal's bytes outlive the descriptor; a temporary string's would not.
inline RXSTRING rx(const char *s)
{
    RXSTRING r;
    r.strlength = strlen(s);
    r.strptr = const_cast<char *>(s);
    return r;
}
RXSTRING rx(std::string &&) = delete;

inline std::string str(const RXSTRING &r)
{
    return r.strlength ? std::string(r.strptr, r.strlength) : std::string();
}

typedef std::vector<std::pair<std::string, std::string>> entries;

inline entries walk_all(hash_table *t)
{
    entries out;
    RXSTRING *k = nullptr, *v = nullptr;
    for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k)
        out.emplace_back(str(*k), str(*v));
    return out;
}

#endif
