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
 * bucket unchanged, so chains are long, drops hit and tables soon build
 * their lookup index. The model replays every allocation an operation
 * attempts, the index's included (store_model.h), so it knows which one an
 * armed failure hits and checks the attempts made exactly; it counts the
 * blocks and bytes every table should hold, and after each operation the
 * seam must report exactly those and each table's index header must be
 * what the model says; a whole walk also checks the index against the
 * chains. Some drops remove the entry a cursor stands on the way the REXX
 * layer does, moving the cursor to its walk predecessor. When an input
 * ends every table is deleted and the seam is back where it started.
 */
#include "alloc.h"
#include "check.h"
#include "secret.h"
#include "store_model.h"
#include "store_probe.h"
#include "table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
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
    chain_lengths chains;
    index_mirror ix;
    index_mirror agreed;   // the index when last checked against the chains
    uint32_t renewals = 0; // the index's renewals of its marks when last checked
    bool has_side = false; // only the index makes one through this interface
};

struct state {
    std::vector<table_model> tables;
    uint64_t links = 0;
    heap_use held;        // what the seam must report beyond the start
    long base_blocks = 0;
    long long base_bytes = 0;
    bool in_place = false;
    uint32_t floor = 0;   // groups of the smallest index
    alloc_oracle oracle;  // the current operation's allocations
};

/* Every key in walk order, sorted once: a whole walk of a large table. */
FUZZ_UNTRACED std::vector<const std::string *> walk_order(const table_model &m)
{
    std::vector<std::pair<std::pair<uint32_t, uint64_t>, const std::string *>> at;
    for (const auto &kv : m.keys)
        at.push_back({{rule_bucket(kv.first), ~kv.second.linked}, &kv.first});
    std::sort(at.begin(), at.end());
    std::vector<const std::string *> out;
    for (const auto &a : at)
        out.push_back(a.second);
    return out;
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
    FUZZ_CHECK(blocks == s.held.blocks, "seam blocks " + std::to_string(blocks) +
                                            ", model " + std::to_string(s.held.blocks));
    FUZZ_CHECK(heap == s.held.bytes, "seam bytes " + std::to_string(heap) +
                                         ", model " + std::to_string(s.held.bytes));
}

/* What a table holds besides its own block and entries: the side table
   and the index. */
heap_use extras(const table_model &m)
{
    heap_use h = index_heap(m.ix);
    if (m.has_side)
        h.add(sizeof(hash_table));
    return h;
}

/* An entry: one block with the key inline, and its value unless empty. */
heap_use entry_heap(const std::string &k, const std::string &v)
{
    heap_use h;
    h.add(sizeof(hash_entry) + k.size());
    if (!v.empty())
        h.add(v.size());
    return h;
}

/* The O(N) checks of a table's index and side table: the index agrees
   with the chains, and the side table, made only for the index, holds
   nothing else. */
void check_index_deeply(table_model &m)
{
    check_side_keys(m.table, false, false, m.ix.present);
    check_index_agrees(m.table);
    m.agreed = m.ix;
    const key_index *ix = index_of(m.table);
    m.renewals = ix ? ix->renewals : 0;
}

/* Each table's index header is what the model says and its side table is
   there when it should be; a table whose index has changed shape, been
   reseeded or renewed its marks is checked deeply. */
void check_indexes(state &s)
{
    for (table_model &m : s.tables) {
        const key_index *ix = index_of(m.table);
        index_reseeds_seen(m.ix, ix);
        check_index_state(m.table, m.ix);
        FUZZ_CHECK((m.table->side != nullptr) == m.has_side, "side table presence");
        if (index_reshaped(m.ix, m.agreed) || (ix && ix->renewals != m.renewals))
            check_index_deeply(m);
    }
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

/* A whole walk from the start, with every allocation refused; then the
   index and the side table, deeply. */
FUZZ_UNTRACED void check_walk(table_model &m)
{
    std::vector<const std::string *> order = walk_order(m);
    mem_fail_at(1, true);
    RXSTRING *cur = nullptr;
    for (size_t i = 0;; ++i) {
        RXSTRING *k = (RXSTRING *)&m, *v = (RXSTRING *)&m;
        int got = kovane_iterate(m.table, cur, &k, &v);
        if (i == order.size()) {
            FUZZ_CHECK(got == 0, "walk goes on past " +
                                     std::to_string(m.keys.size()) + " keys");
            FUZZ_CHECK(k == (RXSTRING *)&m && v == (RXSTRING *)&m,
                       "outputs written at the end of the walk");
            break;
        }
        FUZZ_CHECK(got == 1, "walk ended before " + shown(*order[i]));
        check_produced(m, *order[i], k, v);
        cur = k;
    }
    FUZZ_CHECK(mem_attempts() == 0, "the walk allocated");
    mem_fail_off();
    FUZZ_CHECK(m.table->count == m.keys.size(),
               "count " + std::to_string(m.table->count) + ", model " +
                   std::to_string(m.keys.size()));
    check_index_deeply(m);
}

/* Arms one failure for the next operation when the input asks for it, in
   the seam and in the model's replay of it. The last of the first three
   choices reaches further, to the allocations a set makes for the index
   after the entry's own. */
void maybe_fail(state &s, FuzzedDataProvider &in)
{
    s.oracle = alloc_oracle();
    if (in.ConsumeIntegralInRange<int>(0, 5) != 0) {
        mem_fail_off();
        return;
    }
    long nth = in.ConsumeIntegralInRange<long>(1, 3);
    if (nth == 3)
        nth += in.ConsumeIntegralInRange<long>(0, 5);
    s.oracle.nth = nth;
    s.oracle.sticky = in.ConsumeBool();
    mem_fail_at(nth, s.oracle.sticky);
}

/* The attempts the operation made are exactly the model's. */
void check_attempts(const state &s, long attempts, const std::string &what)
{
    FUZZ_CHECK(attempts == s.oracle.attempts,
               what + " made " + std::to_string(attempts) +
                   " allocations, model " + std::to_string(s.oracle.attempts));
}

void op_new(state &s, FuzzedDataProvider &in)
{
    maybe_fail(s, in);
    hash_table *t = kovane_new();
    long attempts = mem_attempts();
    mem_fail_off();
    bool made = !s.oracle.fails();
    check_attempts(s, attempts, "kovane_new");
    if (!made) {
        FUZZ_CHECK(t == nullptr, "kovane_new succeeded past a failure");
        return;
    }
    FUZZ_CHECK(t != nullptr, "kovane_new failed with memory to spare");
    for (int i = 0; i <= TABLE_BUCKETS; ++i)
        FUZZ_CHECK(((void **)t)[i] == nullptr, "new table not zeroed");
    s.tables.push_back(table_model());
    s.tables.back().table = t;
    s.held.add(sizeof(hash_table));
}

void op_delete(state &s, size_t ti)
{
    table_model &m = s.tables[ti];
    mem_fail_at(1, true);
    kovane_delete(m.table);
    FUZZ_CHECK(mem_attempts() == 0, "kovane_delete allocated");
    mem_fail_off();
    s.held.add(-(long long)sizeof(hash_table), -1);
    s.held.remove(extras(m));
    for (const auto &kv : m.keys)
        s.held.remove(entry_heap(kv.first, kv.second.value));
    s.tables.erase(s.tables.begin() + ti);
}

/* kovane_set's allocations, replayed; true when the set is to succeed. A
   new key takes its entry, then its value buffer unless the value is
   empty; an old key's value takes one buffer unless it is emptied, handed
   back as the very stored bytes, or rewritten in place. */
bool set_succeeds(state &s, bool fresh, bool same_bytes, const std::string &old,
                  const std::string &v)
{
    if (fresh)
        return !s.oracle.fails() && (v.empty() || !s.oracle.fails());
    bool in_place = s.in_place && old.size() == v.size();
    return v.empty() || same_bytes || in_place || !s.oracle.fails();
}

/* A new key went in: the model links it, and the index does what it does
   for a new entry, which never changes the set's result. */
void link_key(state &s, table_model &m, const std::string &k, const std::string &v,
              RXSTRING *d)
{
    m.keys.emplace(k, entry_model{v, ++s.links, d, nullptr});
    s.held.add(entry_heap(k, v));
    heap_use before = extras(m);
    index_linked(m.ix, s.oracle, m.has_side, m.chains.add(rule_bucket(k)),
                 (uint32_t)m.keys.size(), s.floor);
    s.held.add(extras(m));
    s.held.remove(before);
}

/* Sets key to value, where value may be a descriptor the caller made or
   one of the table's own (handed back whole). A failure is armed. */
void do_set(state &s, table_model &m, const RXSTRING *key, const RXSTRING *value)
{
    std::string k = bytes(key);
    std::string v = bytes(value);
    auto it = m.keys.find(k);
    bool fresh = it == m.keys.end();
    std::string old = fresh ? std::string() : it->second.value;
    // Handing back exactly the stored bytes leaves nothing to copy.
    bool same_bytes = !fresh && value->strptr == it->second.value_desc->strptr &&
                      value->strlength == it->second.value_desc->strlength;
    FUZZ_CHECK(bucket_of(key) == rule_bucket(k), "bucket_of " + shown(k));

    int got = kovane_set(m.table, key, value);
    long attempts = mem_attempts();
    mem_fail_off();
    bool failed = !set_succeeds(s, fresh, same_bytes, old, v);
    FUZZ_CHECK(got == (failed ? 0 : 1),
               "kovane_set of " + shown(k) + " returned " + std::to_string(got) +
                   " after " + std::to_string(attempts) + " allocations");

    RXSTRING *d = kovane_get(m.table, key);
    if (failed) {
        check_attempts(s, attempts, "kovane_set of " + shown(k));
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
        link_key(s, m, k, v, d);
    } else {
        FUZZ_CHECK(d == it->second.value_desc, "set moved " + shown(k));
        s.held.add(entry_heap(k, v));
        s.held.remove(entry_heap(k, old));
        it->second.value = v;
    }
    check_attempts(s, attempts, "kovane_set of " + shown(k));
}

void op_set(state &s, size_t ti, FuzzedDataProvider &in)
{
    std::string k = make_key(in);
    std::string v = make_value(in);
    table_model &m = s.tables[ti];
    RXSTRING key = rx(k), value = rx(v);
    maybe_fail(s, in);
    do_set(s, m, &key, &value);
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
    maybe_fail(s, in);
    do_set(s, m, key, value);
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

/* A key left the table: its entry is freed, its slot too, and no scout of
   a walk stays on it. */
void unlink_key(state &s, table_model &m, const std::string &k)
{
    auto it = m.keys.find(k);
    s.held.remove(entry_heap(k, it->second.value));
    m.keys.erase(it);
    m.chains.remove(rule_bucket(k));
    index_unlinked(m.ix);
    forget_cursors_on(m, k);
    check_scouts_live(m.table);
}

void do_drop(state &s, table_model &m, const RXSTRING *key)
{
    std::string k = bytes(key);
    mem_fail_at(1, true);
    kovane_drop(m.table, key);
    FUZZ_CHECK(mem_attempts() == 0, "kovane_drop allocated");
    mem_fail_off();
    if (m.keys.count(k))
        unlink_key(s, m, k);
    RXSTRING gone = rx(k); // key may have lived in the freed entry
    FUZZ_CHECK(kovane_get(m.table, &gone) == nullptr,
               "dropped key still there: " + shown(k));
}

/* The REXX layer's drop of the key a walk stands on: table_remove hands
   back the cursor of the entry's walk predecessor (walk_before's answer,
   NULL when it came first), and the cursor moves there, so that its next
   step yields what came after the removed key. */
void drop_under_cursor(state &s, table_model &m, size_t ci)
{
    cursor_model c = m.cursors[ci];
    const std::string *p = walk_predecessor(m.keys, c.key);
    std::string before_key = p ? *p : std::string();
    RXSTRING *want = p ? m.keys.at(before_key).key_desc : nullptr;
    mem_fail_at(1, true);
    RXSTRING *asked = walk_before(m.table, c.at), *before = (RXSTRING *)&c;
    table_remove(m.table, entry_of_key(c.at), &before);
    FUZZ_CHECK(mem_attempts() == 0, "table_remove allocated");
    mem_fail_off();
    FUZZ_CHECK(asked == before, "walk_before and table_remove disagree on " +
                                    shown(c.key));
    FUZZ_CHECK(p ? before && bytes(before) == before_key : !before,
               "walk predecessor of " + shown(c.key) + " given as " +
                   (before ? shown(bytes(before)) : std::string("none")));
    if (want)
        FUZZ_CHECK(before == want, "predecessor's key descriptor moved");
    else if (p)
        m.keys.at(before_key).key_desc = before;
    m.cursors[ci].at = before;
    m.cursors[ci].key = before_key;
    unlink_key(s, m, c.key);
}

void op_drop(state &s, size_t ti, FuzzedDataProvider &in)
{
    table_model &m = s.tables[ti];
    if (!m.cursors.empty() && in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        // Dropped through the descriptor the walk handed out: the key's
        // bytes live in the entry that is being freed.
        size_t ci = in.ConsumeIntegralInRange<size_t>(0, m.cursors.size() - 1);
        cursor_model c = m.cursors[ci];
        if (c.at) {
            if (in.ConsumeBool())
                drop_under_cursor(s, m, ci);
            else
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
    const std::string *want = walk_successor(m.keys, c.at ? &c.key : nullptr);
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
        check_indexes(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    state s;
    static const bool in_place = store_updates_in_place();
    static const uint32_t floor = store_index_floor();
    FUZZ_CHECK(floor > 0,
               "no index built for a chain of INDEX_CHAIN_TRIGGER keys");
    s.in_place = in_place;
    s.floor = floor;
    mem_fail_off();
    secret_fix(0); // the same seeds for the same input, whatever ran before
    // Inputs of odd length reseed the index whenever a new key passes more
    // than one full group and the count allows, so that filling the groups
    // anew under a fresh seed is fuzzed too; the results must not change.
    index_run_bound = size % 2 ? 1 : INDEX_RUN_BOUND_DEFAULT;
    // Inputs of a length divisible by 3 cap the index at 6 to 37 entries,
    // so that it is set aside for being too large when it is built or
    // built again, and built again once the count has fallen to half that.
    index_max_count = size % 3 == 0 ? 6 + size % 32 : INDEX_MAX_COUNT;
    // Inputs of a length divisible by 5 double and renew the groups by
    // fills from the chains past two groups, as 32-bit builds always do,
    // where others move the slots by the hash bits they keep.
    index_kept_groups = size % 5 == 0 ? 2 : KEPT_HASH_GROUPS_MAX;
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
