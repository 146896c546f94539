/*
 * store_fuzz.cpp - libFuzzer target for the table store and its C
 * interface. An input is read as a sequence of operations on up to four
 * live tables: create, delete, set, get, drop, overwrite a value through
 * its descriptor, and walk steps on up to four live cursors per table; some
 * creates and sets have one of their allocations made to fail through the
 * heap seam, and the calls that must not allocate are run with every
 * allocation refused. Each result is checked against a model that keeps,
 * per table, the keys, their values and the order in which each key was
 * linked, from which the walk order follows: ascending bucket, newest link
 * first within a bucket. Keys come from a six-byte alphabet (NUL, 0xFF,
 * 'a', 'b', blank, '!'), often padded with leading NULs, which leave the
 * bucket unchanged, so chains are long and drops hit. The model also
 * counts the blocks and bytes every table should hold, and after each
 * operation the seam must report exactly those; when an input ends every
 * table is deleted and the seam is back where it started.
 */
#include "alloc.h"
#include "check.h"
#include "store_probe.h"
#include "table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

const unsigned char ALPHABET[] = {0x00, 0xFF, 'a', 'b', ' ', '!'};
const size_t MAX_TABLES = 4;
const size_t MAX_CURSORS = 4;
const int MAX_OPS = 3000;

/* The bucket rule, written again here so that the library's own faster
   form is checked against it. */
uint32_t rule_bucket(const std::string &k)
{
    uint32_t h = 0;
    for (unsigned char c : k)
        h = (2 * h + c) % TABLE_BUCKETS;
    return h;
}

RXSTRING rx(const std::string &s)
{
    RXSTRING r;
    r.strlength = s.size();
    // A key or value of length 0 may come with any pointer, NULL included.
    r.strptr = s.empty() ? nullptr : const_cast<char *>(s.data());
    return r;
}

std::string bytes(const RXSTRING *r)
{
    return r->strlength ? std::string(r->strptr, r->strlength) : std::string();
}

struct entry_model {
    std::string value;
    uint64_t linked;      // when the key's entry was last linked
    RXSTRING *value_desc; // the entry's own descriptors, stable while linked
    RXSTRING *key_desc;
};

struct cursor_model {
    RXSTRING *at; // NULL: nothing produced yet
    std::string key;
};

struct table_model {
    hash_table *table;
    std::map<std::string, entry_model> keys;
    std::vector<cursor_model> cursors;
};

struct state {
    std::vector<table_model> tables;
    uint64_t links = 0;
    long blocks = 0;      // what the seam must report beyond the start
    long long heap = 0;
    long base_blocks = 0;
    long long base_bytes = 0;
    bool in_place = false;
};

/* Walk order: ascending bucket, then the key linked last first. */
bool walks_before(const std::string &a, const entry_model &ea,
                  const std::string &b, const entry_model &eb)
{
    uint32_t ba = rule_bucket(a), bb = rule_bucket(b);
    return ba != bb ? ba < bb : ea.linked > eb.linked;
}

/* The key the walk must produce after `from` (NULL: from the start). */
const std::string *successor(const table_model &m, const std::string *from)
{
    const std::string *best = nullptr;
    const entry_model *best_e = nullptr;
    const entry_model *from_e = from ? &m.keys.at(*from) : nullptr;
    for (const auto &kv : m.keys) {
        if (from && !walks_before(*from, *from_e, kv.first, kv.second))
            continue;
        if (!best || walks_before(kv.first, kv.second, *best, *best_e)) {
            best = &kv.first;
            best_e = &kv.second;
        }
    }
    return best;
}

std::string make_key(FuzzedDataProvider &in)
{
    std::string k;
    size_t n = in.ConsumeIntegralInRange<size_t>(0, 3);
    for (size_t i = 0; i < n; ++i)
        k += (char)ALPHABET[in.ConsumeIntegralInRange<size_t>(0, 5)];
    // Leading NULs keep the bucket and lengthen the key past the sizes at
    // which the library changes how it hashes and compares.
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
        k.insert(0, in.ConsumeIntegralInRange<size_t>(1, 110), '\0');
    return k;
}

std::string make_value(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return std::string();
    case 7: {
        size_t n = in.ConsumeIntegralInRange<size_t>(13, 600);
        return std::string(n, (char)in.ConsumeIntegral<uint8_t>());
    }
    default:
        return in.ConsumeRandomLengthString(12);
    }
}

void check_heap(const state &s)
{
    long blocks = mem_live_blocks() - s.base_blocks;
    long long heap = mem_live_bytes() - s.base_bytes;
    FUZZ_CHECK(blocks == s.blocks, "seam blocks " + std::to_string(blocks) +
                                       ", model " + std::to_string(s.blocks));
    FUZZ_CHECK(heap == s.heap, "seam bytes " + std::to_string(heap) +
                                   ", model " + std::to_string(s.heap));
}

/* What one produced entry must look like: the model's key and value, the
   entry's own stable descriptors, and its bucket. */
void check_produced(table_model &m, const std::string &key, RXSTRING *k,
                    RXSTRING *v)
{
    entry_model &e = m.keys.at(key);
    FUZZ_CHECK(bytes(k) == key, "walk gave " + shown(bytes(k)) +
                                    ", model " + shown(key));
    FUZZ_CHECK(bytes(v) == e.value, "value of " + shown(key) + " is " +
                                        shown(bytes(v)) + ", model " +
                                        shown(e.value));
    FUZZ_CHECK((v->strptr == nullptr) == (v->strlength == 0),
               "value pointer of " + shown(key));
    FUZZ_CHECK(k->strptr == (char *)(entry_of_key(k) + 1),
               "key bytes not inline for " + shown(key));
    FUZZ_CHECK(entry_of_key(k)->bucket == (int32_t)rule_bucket(key),
               "bucket field of " + shown(key));
    FUZZ_CHECK(v == &entry_of_key(k)->value, "descriptors of " + shown(key));
    if (e.key_desc)
        FUZZ_CHECK(k == e.key_desc, "key descriptor moved: " + shown(key));
    if (e.value_desc)
        FUZZ_CHECK(v == e.value_desc, "value descriptor moved: " + shown(key));
    e.key_desc = k;
    e.value_desc = v;
}

/* A whole walk from the start, with every allocation refused. */
void check_walk(table_model &m)
{
    mem_fail_at(1, true);
    const std::string *want = successor(m, nullptr);
    RXSTRING *cur = nullptr;
    for (size_t steps = 0;; ++steps) {
        RXSTRING *k = (RXSTRING *)&m, *v = (RXSTRING *)&m;
        int got = kovane_iterate(m.table, cur, &k, &v);
        if (!want) {
            FUZZ_CHECK(got == 0, "walk goes on past " +
                                     std::to_string(m.keys.size()) + " keys");
            FUZZ_CHECK(k == (RXSTRING *)&m && v == (RXSTRING *)&m,
                       "outputs written at the end of the walk");
            break;
        }
        FUZZ_CHECK(got == 1, "walk ended before " + shown(*want));
        check_produced(m, *want, k, v);
        cur = k;
        want = successor(m, want);
        FUZZ_CHECK(steps <= m.keys.size(), "walk longer than the table");
    }
    FUZZ_CHECK(mem_attempts() == 0, "the walk allocated");
    mem_fail_off();
}

/* Arms one failure for the next operation when the input asks for it;
   returns the allocation that is to fail, 0 for none. */
long maybe_fail(FuzzedDataProvider &in)
{
    if (in.ConsumeIntegralInRange<int>(0, 5) != 0) {
        mem_fail_off();
        return 0;
    }
    long nth = in.ConsumeIntegralInRange<long>(1, 3);
    mem_fail_at(nth, in.ConsumeBool());
    return nth;
}

void op_new(state &s, FuzzedDataProvider &in)
{
    long nth = maybe_fail(in);
    hash_table *t = kovane_new();
    long attempts = mem_attempts();
    mem_fail_off();
    FUZZ_CHECK(attempts == 1, "kovane_new made " + std::to_string(attempts) +
                                  " allocations");
    if (nth == 1) {
        FUZZ_CHECK(t == nullptr, "kovane_new succeeded past a failure");
        return;
    }
    FUZZ_CHECK(t != nullptr, "kovane_new failed with memory to spare");
    for (int i = 0; i <= TABLE_BUCKETS; ++i)
        FUZZ_CHECK(((void **)t)[i] == nullptr, "new table not zeroed");
    s.tables.push_back({t, {}, {}});
    s.blocks += 1;
    s.heap += sizeof(hash_table);
}

void op_delete(state &s, size_t ti)
{
    table_model &m = s.tables[ti];
    mem_fail_at(1, true);
    kovane_delete(m.table);
    FUZZ_CHECK(mem_attempts() == 0, "kovane_delete allocated");
    mem_fail_off();
    s.blocks -= 1;
    s.heap -= sizeof(hash_table);
    for (const auto &kv : m.keys) {
        s.blocks -= 1 + !kv.second.value.empty();
        s.heap -= sizeof(hash_entry) + kv.first.size() + kv.second.value.size();
    }
    s.tables.erase(s.tables.begin() + ti);
}

/* Sets key to value, where value may be a descriptor the caller made or
   one of the table's own (handed back whole). */
void do_set(state &s, table_model &m, const RXSTRING *key, const RXSTRING *value,
            long nth)
{
    std::string k = bytes(key);
    std::string v = bytes(value);
    auto it = m.keys.find(k);
    bool fresh = it == m.keys.end();
    std::string old = fresh ? std::string() : it->second.value;
    // Handing back exactly the stored bytes leaves nothing to copy, and a
    // store that rewrites a value of unchanged length in place needs no
    // allocation for it.
    bool same_bytes = !fresh && value->strptr == it->second.value_desc->strptr &&
                      value->strlength == it->second.value_desc->strlength;
    bool in_place = !fresh && s.in_place && old.size() == v.size();
    int allocations = fresh ? 1 + !v.empty()
                            : !v.empty() && !same_bytes && !in_place;
    FUZZ_CHECK(bucket_of(key) == rule_bucket(k), "bucket_of " + shown(k));

    int got = kovane_set(m.table, key, value);
    long attempts = mem_attempts();
    mem_fail_off();
    bool failed = nth > 0 && attempts >= nth;
    FUZZ_CHECK(got == (failed ? 0 : 1),
               "kovane_set of " + shown(k) + " returned " + std::to_string(got) +
                   " after " + std::to_string(attempts) + " allocations");
    if (!failed)
        FUZZ_CHECK(attempts == allocations,
                   "kovane_set of " + shown(k) + " made " +
                       std::to_string(attempts) + " allocations, not " +
                       std::to_string(allocations));

    RXSTRING *d = kovane_get(m.table, key);
    if (failed) {
        // Unchanged: a new key is absent, an old one keeps its value.
        if (fresh) {
            FUZZ_CHECK(d == nullptr, "failed set left " + shown(k) + " behind");
        } else {
            FUZZ_CHECK(d == it->second.value_desc && bytes(d) == old,
                       "failed set changed " + shown(k));
        }
        return;
    }
    FUZZ_CHECK(d != nullptr && bytes(d) == v, "get after set of " + shown(k));
    FUZZ_CHECK((d->strptr == nullptr) == v.empty(), "value pointer of " + shown(k));
    if (fresh) {
        it = m.keys.emplace(k, entry_model{v, ++s.links, d, nullptr}).first;
        s.blocks += 1 + !v.empty();
        s.heap += sizeof(hash_entry) + k.size() + v.size();
    } else {
        FUZZ_CHECK(d == it->second.value_desc, "set moved " + shown(k));
        s.blocks += (long)!v.empty() - (long)!old.empty();
        s.heap += (long long)v.size() - (long long)old.size();
        it->second.value = v;
    }
}

void op_set(state &s, size_t ti, FuzzedDataProvider &in)
{
    std::string k = make_key(in);
    std::string v = make_value(in);
    table_model &m = s.tables[ti];
    RXSTRING key = rx(k), value = rx(v);
    do_set(s, m, &key, &value, maybe_fail(in));
}

/* A set whose key, value or both are the table's own: a walk's key
   descriptor, a value descriptor of the same table (the very descriptor
   of the key being set included), or bytes inside a stored value. */
void op_set_aliased(state &s, size_t ti, FuzzedDataProvider &in)
{
    table_model &m = s.tables[ti];
    if (m.keys.empty())
        return;
    auto pick = [&]() {
        auto it = m.keys.begin();
        std::advance(it, in.ConsumeIntegralInRange<size_t>(0, m.keys.size() - 1));
        return it;
    };
    auto target = pick();
    std::string fresh_key;
    RXSTRING own_key;
    const RXSTRING *key;
    if (target->second.key_desc && in.ConsumeBool()) {
        key = target->second.key_desc;
    } else if (in.ConsumeBool()) {
        fresh_key = make_key(in);
        own_key = rx(fresh_key);
        key = &own_key;
    } else {
        own_key = rx(target->first);
        key = &own_key;
    }
    auto source = in.ConsumeBool() ? target : pick();
    const RXSTRING *value = source->second.value_desc;
    if (!value)
        return;
    RXSTRING part;
    if (value->strlength > 1 &&
        in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        // Bytes from inside a stored value, the very value being replaced
        // included: the copy's source is a buffer the table owns.
        size_t from = in.ConsumeIntegralInRange<size_t>(0, value->strlength - 1);
        part.strptr = value->strptr + from;
        part.strlength =
            in.ConsumeIntegralInRange<size_t>(1, value->strlength - from);
        value = &part;
    }
    do_set(s, m, key, value, maybe_fail(in));
}

void op_get(state &s, size_t ti, FuzzedDataProvider &in)
{
    table_model &m = s.tables[ti];
    std::string k = make_key(in);
    RXSTRING key = rx(k);
    mem_fail_at(1, true);
    RXSTRING *d = kovane_get(m.table, &key);
    FUZZ_CHECK(mem_attempts() == 0, "kovane_get allocated");
    mem_fail_off();
    auto it = m.keys.find(k);
    if (it == m.keys.end()) {
        FUZZ_CHECK(d == nullptr, "get found absent " + shown(k));
        return;
    }
    FUZZ_CHECK(d != nullptr, "get missed " + shown(k));
    FUZZ_CHECK(bytes(d) == it->second.value, "get of " + shown(k) + " gave " +
                                                 shown(bytes(d)));
    if (it->second.value_desc)
        FUZZ_CHECK(d == it->second.value_desc, "value descriptor moved");
    it->second.value_desc = d;

    // The caller may overwrite a stored value's bytes, keeping its length.
    if (d->strlength && in.ConsumeBool()) {
        std::string fill = in.ConsumeBytesAsString(d->strlength);
        memcpy(d->strptr, fill.data(), fill.size());
        it->second.value.replace(0, fill.size(), fill);
    }
}

void forget_cursors_on(table_model &m, const std::string &k)
{
    for (size_t i = m.cursors.size(); i-- > 0;)
        if (m.cursors[i].at && m.cursors[i].key == k)
            m.cursors.erase(m.cursors.begin() + i);
}

void do_drop(state &s, table_model &m, const RXSTRING *key)
{
    std::string k = bytes(key);
    mem_fail_at(1, true);
    kovane_drop(m.table, key);
    FUZZ_CHECK(mem_attempts() == 0, "kovane_drop allocated");
    mem_fail_off();
    auto it = m.keys.find(k);
    if (it != m.keys.end()) {
        s.blocks -= 1 + !it->second.value.empty();
        s.heap -= sizeof(hash_entry) + k.size() + it->second.value.size();
        m.keys.erase(it);
        forget_cursors_on(m, k);
    }
    RXSTRING gone = rx(k); // key may have lived in the freed entry
    FUZZ_CHECK(kovane_get(m.table, &gone) == nullptr,
               "dropped key still there: " + shown(k));
}

void op_drop(state &s, size_t ti, FuzzedDataProvider &in)
{
    table_model &m = s.tables[ti];
    if (!m.cursors.empty() && in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        // Dropped through the descriptor the walk handed out: the key's
        // bytes live in the entry that is being freed.
        cursor_model c = m.cursors[in.ConsumeIntegralInRange<size_t>(
            0, m.cursors.size() - 1)];
        if (c.at) {
            do_drop(s, m, c.at);
            return;
        }
    }
    std::string k = make_key(in);
    RXSTRING key = rx(k);
    do_drop(s, m, &key);
}

void op_step(table_model &m, FuzzedDataProvider &in)
{
    if (m.cursors.size() < MAX_CURSORS &&
        (m.cursors.empty() || in.ConsumeIntegralInRange<int>(0, 3) == 0)) {
        m.cursors.push_back({nullptr, std::string()});
    }
    cursor_model &c =
        m.cursors[in.ConsumeIntegralInRange<size_t>(0, m.cursors.size() - 1)];
    const std::string *want = successor(m, c.at ? &c.key : nullptr);
    RXSTRING *k = (RXSTRING *)&c, *v = (RXSTRING *)&c;
    mem_fail_at(1, true);
    int got = kovane_iterate(m.table, c.at, &k, &v);
    FUZZ_CHECK(mem_attempts() == 0, "a walk step allocated");
    mem_fail_off();
    if (!want) {
        FUZZ_CHECK(got == 0, "walk goes on after " +
                                 (c.at ? shown(c.key) : std::string("start")));
        FUZZ_CHECK(k == (RXSTRING *)&c && v == (RXSTRING *)&c,
                   "outputs written at the end of the walk");
        c.at = nullptr; // begins again
        return;
    }
    FUZZ_CHECK(got == 1, "walk ended before " + shown(*want));
    check_produced(m, *want, k, v);
    c.at = k;
    c.key = *want;
}

void run(state &s, FuzzedDataProvider &in)
{
    for (int ops = 0; ops < MAX_OPS && in.remaining_bytes() > 0; ++ops) {
        int op = in.ConsumeIntegralInRange<int>(0, 15);
        if (s.tables.empty() || (op == 0 && s.tables.size() < MAX_TABLES)) {
            op_new(s, in);
            check_heap(s);
            continue;
        }
        size_t ti = in.ConsumeIntegralInRange<size_t>(0, s.tables.size() - 1);
        switch (op) {
        case 0:
        case 1:
            if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
                op_delete(s, ti);
            break;
        case 2: case 3: case 4: case 5:
            op_set(s, ti, in);
            break;
        case 6: case 7:
            op_get(s, ti, in);
            break;
        case 8: case 9:
            op_drop(s, ti, in);
            break;
        case 10: case 11: case 12:
            op_step(s.tables[ti], in);
            break;
        case 13:
            check_walk(s.tables[ti]);
            break;
        default:
            op_set_aliased(s, ti, in);
            break;
        }
        check_heap(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    state s;
    static const bool in_place = store_updates_in_place();
    s.in_place = in_place;
    mem_fail_off();
    s.base_blocks = mem_live_blocks();
    s.base_bytes = mem_live_bytes();
    run(s, in);
    mem_fail_off();
    while (!s.tables.empty()) {
        check_walk(s.tables.back());
        op_delete(s, s.tables.size() - 1);
    }
    check_heap(s);
    FUZZ_CHECK(mem_live_blocks() == s.base_blocks, "blocks left after delete");
    return 0;
}
