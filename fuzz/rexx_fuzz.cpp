/*
 * rexx_fuzz.cpp - libFuzzer target for the 16 REXX functions (the 13
 * exported and the 3 that arrloadfuncs registers by address), called as
 * the interpreter calls them, through the real Regina binding linked with
 * the scripted stand-in interpreter. An input is read as a sequence of calls
 * with any argument count and any argument bytes: left-out arguments, empty
 * strings, handles of every length, live, dropped and forged handles;
 * between calls it sets and drops the calling program's variables, scripts
 * the stand-in's next pool replies (now and then after a run of requests
 * it carries out as usual), refuses long-result buffers, and arms
 * one allocation failure (through the heap seam, which the stand-in's own
 * memory shares) for the next call. Every call is checked against a model
 * that keeps each live array's keys, values and link order (hence the walk
 * order: ascending bucket, newest link first), its default, its walk
 * position (none, start, or a key), whether it has a side table and what
 * its lookup index must be (store_model.h: arrays soon build one, and grow
 * it, as their chains lengthen), and that also plays the interpreter: its
 * variables, its script, its NEXTV sequence, its registrations and its
 * result-buffer refusals. It keeps the thread's refusal record as well:
 * the line arrerror must give, naming the function and the cause of
 * every failed call, emptied by every call that works but arrerror, and
 * read back with arrerror after each call. From the model the harness
 * predicts the return code, the result, the exact pool requests (arrkeys'
 * list in walk order or sorted), the variables afterwards, the
 * allocations the call attempts, the index's included (so it knows which
 * one an armed failure hits), and the heap blocks and bytes every array
 * holds. After a call the array it touched must hold what the model says,
 * its side table only the reserved keys it should, and its index must
 * agree with its chains. A call that the checks every function makes
 * first refuse touches nothing: no result, no allocation, no request. When an input ends every live array
 * is dropped and the heap, the pool buffers and the result buffers are all
 * back to where they started.
 */
#include "alloc.h"
#include "check.h"
#include "functions.h"
#include "registry.h"
#include "secret.h"
#include "standin/standin.h"
#include "store_model.h"
#include "store_probe.h"
#include "table.h"
#include "thread_record.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const size_t HANDLE = sizeof(void *);
const unsigned char KEY_BYTES[] = {0x00, 0xFF, 'a', 'b', ' ', '!'};
const unsigned char STEM_BYTES[] = {'x', 'X', 'y', '.', ' ', 0x00, 0xE9, 'S'};
const char *const ORDER_WORDS[] = {"W", "w", "A", "a", "D", "d", " a",
                                   "D  ", " w ", "AD", "B", "\tA"};
const char *const STEM_WORDS[] = {"x", "X.", "xy", "scripted", "Scripted.",
                                  "a b", ".", "x\0y"};
const size_t STEM_WORD_LENGTHS[] = {1, 2, 2, 8, 9, 3, 1, 3};
const char *const VAR_STEMS[] = {"X", "x", "XY", "SCRIPTED", "Y", "", "X\0Y"};
const size_t VAR_STEM_LENGTHS[] = {1, 1, 2, 8, 1, 0, 3};
const size_t MAX_ARRAYS = 10;
const int MAX_CALLS = 3000; // enough for an array to grow its index often

enum fn_id {
    F_NEW, F_SET, F_GET, F_IN, F_DROP, F_DOOVER, F_COPY, F_TOSTEM,
    F_FROMSTEM, F_DEFAULT, F_VERSION, F_LOAD, F_DROPFUNCS, F_KEYCOUNT, F_KEYS,
    F_ERROR, F_COUNT
};

typedef APIRET APIENTRY rexx_function_t(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

struct fn_info {
    const char *name;
    rexx_function_t *entry;
    ULONG min, max;
    bool handle, key;
    const char *expected; // the argument count, as a refusal names it
};

const ULONG MANY = ~(ULONG)0;
const fn_info FUNCTIONS[F_COUNT] = {
    {"arrnew", arrnew, 0, 1, false, false, "0 or 1 arguments"},
    {"arrset", arrset, 3, 3, true, true, "3 arguments"},
    {"arrget", arrget, 2, 2, true, true, "2 arguments"},
    {"arrin", arrin, 2, MANY, true, true, "at least 2 arguments"},
    {"arrdrop", arrdrop, 1, MANY, true, false, "at least 1 argument"},
    {"arrdoover", arrdoover, 1, 2, true, false, "1 or 2 arguments"},
    {"arrcopy", arrcopy, 1, 1, true, false, "1 argument"},
    {"arrtostem", arrtostem, 2, 2, true, false, "2 arguments"},
    {"arrfromstem", arrfromstem, 1, 1, false, false, "1 argument"},
    {"arrdefault", arrdefault, 2, 2, true, false, "2 arguments"},
    {"arrversion", arrversion, 0, MANY, false, false, ""},
    {"arrloadfuncs", arrloadfuncs, 0, 0, false, false, "no arguments"},
    {"arrdropfuncs", arrdropfuncs, 0, 0, false, false, "no arguments"},
    {"arrcount", arrcount, 1, 1, true, false, "1 argument"},
    {"arrkeys", arrkeys, 2, 3, true, false, "2 or 3 arguments"},
    {"arrerror", arrerror, 0, 0, false, false, "no arguments"},
};

const char *const REGISTERED_NAMES[] = {
    "ARRNEW", "ARRSET", "ARRGET", "ARRIN", "ARRDROP", "ARRDOOVER", "ARRCOPY",
    "ARRTOSTEM", "ARRFROMSTEM", "ARRDEFAULT", "ARRVERSION", "ARRLOADFUNCS",
    "ARRDROPFUNCS", "ARRCOUNT", "ARRKEYS", "ARRERROR"};

/* ---- the model ---------------------------------------------------- */

struct stored {
    std::string value;
    uint64_t linked;
};

enum position_state { NO_POSITION, AT_START, AT_KEY };

struct array_model {
    std::string handle;
    std::map<std::string, stored> keys;
    bool has_default = false;
    std::string dflt;
    position_state position = NO_POSITION;
    std::string position_key;
    bool has_side = false;
    chain_lengths chains;
    index_mirror ix;
    index_mirror agreed; // the index when last checked against the chains
};

/* Every key in walk order, sorted once: arrays grow large. */
FUZZ_UNTRACED std::vector<std::string> walk_order(const array_model &a)
{
    std::vector<std::pair<std::pair<uint32_t, uint64_t>, const std::string *>> at;
    for (const auto &kv : a.keys)
        at.push_back({{rule_bucket(kv.first), ~kv.second.linked}, &kv.first});
    std::sort(at.begin(), at.end());
    std::vector<std::string> out;
    for (const auto &p : at)
        out.push_back(*p.second);
    return out;
}

struct interpreter_model {
    std::map<std::string, std::string> vars;
    // Compounds dropped by a pool request since their stem was last set
    // or dropped by one: they read their own names (standin.h's reads).
    std::set<std::string> dropped;
    std::deque<standin::scripted_reply> script;
    bool next_running = false;
    std::string next_after;
    long refuse_from = 0;
    long results_asked = 0;
    std::vector<std::string> registered;
    std::vector<standin::request> requests; // made by the current call
};

struct world {
    std::vector<array_model> arrays;
    std::vector<std::string> dropped; // handles of arrays since dropped
    interpreter_model interp;
    alloc_oracle oracle;
    uint64_t links = 0;
    long base_blocks = 0;
    long long base_bytes = 0;
    long long registry_bytes = 0; // learnt when the registry grows
    long registry_blocks = 0;     // its slot arrays, each one kept
    bool registry_grew = false;   // by the current call
    unsigned long array_checks = 0;
    bool trace = false; // KOVANE_FUZZ_TRACE set: each call is printed
    bool in_place = false;
    uint32_t floor = 0; // groups of the smallest index
    std::string record; // what arrerror must give
    std::string cause;  // named by the current call's model when it refuses
};

/* ---- arguments and the call --------------------------------------- */

struct argument {
    bool omitted;
    std::string bytes;
};

argument given(const std::string &s) { return {false, s}; }

struct outcome {
    ULONG rc;
    std::string result;
    bool touched;
    bool buffer_intact; // the supplied buffer still holds what it held
    bool long_buffer;   // the result came in a buffer of its own
};

/* Calls f with exactly argc descriptors over buffers of exactly the
   argument's size, so any read past them is caught. */
outcome call(rexx_function_t *f, const std::vector<argument> &args)
{
    std::vector<std::unique_ptr<char[]>> bytes;
    std::unique_ptr<RXSTRING[]> argv(args.empty() ? nullptr
                                                  : new RXSTRING[args.size()]);
    for (size_t i = 0; i < args.size(); ++i) {
        argv[i].strlength = args[i].bytes.size();
        argv[i].strptr = nullptr;
        if (!args[i].omitted) {
            bytes.emplace_back(new char[args[i].bytes.size()]);
            memcpy(bytes.back().get(), args[i].bytes.data(), args[i].bytes.size());
            argv[i].strptr = bytes.back().get();
        }
    }
    std::unique_ptr<char[]> buffer(new char[RXAUTOBUFLEN]);
    memset(buffer.get(), '?', RXAUTOBUFLEN);
    RXSTRING ret;
    ret.strlength = RXAUTOBUFLEN;
    ret.strptr = buffer.get();
    outcome o;
    o.rc = f("CALLED", (ULONG)args.size(), argv.get(), "SESSION", &ret);
    o.touched = ret.strptr != buffer.get() || ret.strlength != RXAUTOBUFLEN;
    o.long_buffer = ret.strptr != buffer.get();
    o.buffer_intact = true;
    for (size_t i = 0; i < RXAUTOBUFLEN; ++i)
        o.buffer_intact = o.buffer_intact && buffer[i] == '?';
    if (o.rc == 0 && ret.strptr)
        o.result.assign(ret.strptr, ret.strlength);
    if (o.long_buffer && ret.strptr) {
        FUZZ_CHECK(standin::owner_of(ret.strptr) == standin::REGINA_MEMORY,
                   "a long result not from the interpreter's allocator");
        standin::free_result(ret.strptr);
    }
    return o;
}

/* ---- the interpreter, played by the model ------------------------- */

unsigned char upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? (unsigned char)(c - 'a' + 'A') : c;
}

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c;
}

/* Logs a request; true, with the reply in *r, when a script answers it. */
bool scripted_request(world &w, int code, const std::string &name,
                      const std::string *value, bool value_null,
                      unsigned char *r)
{
    interpreter_model &in = w.interp;
    in.requests.push_back({code, name, value ? *value : std::string(), value_null});
    if (in.script.empty())
        return false;
    standin::scripted_reply s = in.script.front();
    in.script.pop_front();
    if (s.carry_out)
        return false;
    *r = s.shvret;
    return true;
}

/* The stem "S." of a compound name, or "" for a simple name or a stem. */
std::string stem_of(const std::string &name)
{
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return "";
    return name.substr(0, dot + 1);
}

void forget_drops_under(interpreter_model &in, const std::string &stem)
{
    auto from = in.dropped.lower_bound(stem), to = from;
    while (to != in.dropped.end() && to->compare(0, stem.size(), stem) == 0)
        ++to;
    in.dropped.erase(from, to);
}

/* What a fetch of name finds in the model, as in Regina: the variable's
   value, else for a compound not dropped since its stem was set the
   stem's value; null when it reads its own name. */
const std::string *model_read(const interpreter_model &in, const std::string &name)
{
    auto it = in.vars.find(name);
    if (it != in.vars.end())
        return &it->second;
    std::string stem = stem_of(name);
    auto s = stem.empty() ? in.vars.end() : in.vars.find(stem);
    if (s == in.vars.end() || in.dropped.count(name))
        return nullptr;
    return &s->second;
}

/* A request other than NEXTV and FETCH: the reply flags it gets. A
   symbolic request logs its own name and acts on the literal one. */
unsigned char pool(world &w, int code, const std::string &name,
                   const std::string *value, const std::string *literal = nullptr)
{
    interpreter_model &in = w.interp;
    unsigned char r;
    if (scripted_request(w, code, name, value, !value, &r))
        return r;
    in.next_running = false;
    if (!standin::literal_name_ok(name))
        return RXSHV_BADN;
    const std::string &target = literal ? *literal : name;
    if (code == RXSHV_DROPV || code == RXSHV_SYDRO) {
        if (target.back() == '.') {
            auto from = in.vars.lower_bound(target), to = from;
            while (to != in.vars.end() &&
                   to->first.compare(0, target.size(), target) == 0)
                ++to;
            in.vars.erase(from, to);
            forget_drops_under(in, target);
            return RXSHV_OK;
        }
        if (!stem_of(target).empty())
            in.dropped.insert(target);
        return in.vars.erase(target) ? RXSHV_OK : RXSHV_NEWV;
    }
    r = in.vars.count(target) ? RXSHV_OK : RXSHV_NEWV;
    if (value) {
        in.vars[target] = *value;
        in.dropped.erase(target);
        if (target.back() == '.')
            forget_drops_under(in, target);
    }
    return r;
}

/* A FETCH (or SYFET) into a buffer of the library's own: changes nothing
   the model keeps. */
void pool_peek(world &w, int code, const std::string &name)
{
    static const std::string nothing;
    unsigned char r;
    if (!scripted_request(w, code, name, &nothing, false, &r))
        w.interp.next_running = false;
}

/* The FETCH (or SYFET) that saves a variable of the caller's, with the
   pool handing over a buffer: the reply, and in *had and *saved what the
   library takes it to say. A symbolic request logs its own name and
   reads the literal one. */
unsigned char pool_save(world &w, const std::string &name, bool *had,
                        std::string *saved, int code = RXSHV_FETCH,
                        const std::string *literal = nullptr)
{
    interpreter_model &in = w.interp;
    unsigned char r;
    saved->clear();
    if (!scripted_request(w, code, name, nullptr, true, &r)) {
        in.next_running = false;
        const std::string *found = model_read(in, literal ? *literal : name);
        if (!standin::literal_name_ok(name)) // refused before any memory is asked
            r = RXSHV_BADN;
        else if (w.oracle.fails()) // the interpreter's own memory
            r = RXSHV_MEMFL;
        else if (!found)
            r = RXSHV_NEWV;
        else {
            r = RXSHV_OK;
            *saved = *found;
        }
    }
    *had = !(r & (RXSHV_NEWV | RXSHV_MEMFL | RXSHV_BADN));
    return r;
}

struct next_reply {
    unsigned char shvret;
    bool has_name;
    std::string name, value;
};

next_reply pool_next(world &w)
{
    interpreter_model &in = w.interp;
    in.requests.push_back({RXSHV_NEXTV, std::string(), std::string(), true});
    bool carried = !in.script.empty() && in.script.front().carry_out;
    if (carried)
        in.script.pop_front();
    if (!carried && !in.script.empty()) {
        standin::scripted_reply r = in.script.front();
        in.script.pop_front();
        if (r.hand_over_buffers)
            return {r.shvret, true, "SCRIPTED.X", "scripted"};
        return {r.shvret, false, "", ""};
    }
    auto it = in.next_running ? in.vars.upper_bound(in.next_after)
                              : in.vars.begin();
    in.next_running = true;
    if (it == in.vars.end()) {
        in.next_running = false;
        return {RXSHV_LVAR, false, "", ""};
    }
    if (w.oracle.fails()) // the interpreter's own memory
        return {RXSHV_MEMFL, false, "", ""};
    in.next_after = it->first;
    return {RXSHV_OK, true, it->first, it->second};
}

/* A long-result buffer: false when refused or its allocation fails. */
bool result_buffer(world &w)
{
    ++w.interp.results_asked;
    if (w.interp.refuse_from > 0 && w.interp.results_asked >= w.interp.refuse_from)
        return false;
    return !w.oracle.fails();
}

/* kovane_set's allocations for one store: the entry for a new key, then
   the value buffer unless the value is empty, or unless the store rewrites
   an old value of the same length in place. True when all succeed. */
bool store_allocations(world &w, bool fresh, const std::string &old,
                       const std::string &value)
{
    if (fresh && w.oracle.fails())
        return false;
    if (value.empty() || (!fresh && w.in_place && old.size() == value.size()))
        return true;
    return !w.oracle.fails();
}

/* table_set of k = v in array a, as the store does it: the entry's own
   allocations, then for a new key the index's, which never make the set
   fail. True when stored. */
bool model_store(world &w, array_model &a, const std::string &k,
                 const std::string &v)
{
    auto it = a.keys.find(k);
    bool fresh = it == a.keys.end();
    if (!store_allocations(w, fresh, fresh ? "" : it->second.value, v))
        return false;
    if (!fresh) {
        it->second.value = v;
        return true;
    }
    a.keys[k] = {v, ++w.links};
    index_linked(a.ix, w.oracle, a.has_side, a.chains.add(rule_bucket(k)),
                 (uint32_t)a.keys.size(), w.floor);
    return true;
}

void model_unlink(array_model &a, const std::string &k)
{
    a.keys.erase(k);
    a.chains.remove(rule_bucket(k));
    index_unlinked(a.ix);
}

/* side_set's: the side table when there is none yet, then the store. */
bool side_allocations(world &w, array_model &a, bool fresh,
                      const std::string &old, const std::string &value)
{
    if (!a.has_side) {
        if (w.oracle.fails())
            return false;
        a.has_side = true;
    }
    return store_allocations(w, fresh, old, value);
}

/* ---- checks --------------------------------------------------------- */

std::string text(const RXSTRING *r)
{
    return r->strlength ? std::string(r->strptr, r->strlength) : std::string();
}

uintptr_t word_of(const std::string &handle)
{
    uintptr_t h;
    memcpy(&h, handle.data(), HANDLE);
    return h;
}

/* The table of a live handle, found as the functions find it. */
hash_table *table_of(const std::string &handle)
{
    hash_table *t = registry_find(word_of(handle));
    FUZZ_CHECK(t != nullptr, "a live handle is not in the registry");
    return t;
}

/* The array behind a live handle holds exactly what the model says, and
   no scout of its walk stands on a dropped entry. Its index is checked
   against its chains, O(N), when it has changed shape and at every 8th
   check besides. */
FUZZ_UNTRACED void check_array(world &w, array_model &a)
{
    hash_table *t = table_of(a.handle);
    check_scouts_live(t); // before this walk sends them off again
    std::vector<std::string> want = walk_order(a);
    RXSTRING *k = nullptr, *v = nullptr;
    size_t i = 0;
    for (RXSTRING *cur = nullptr; kovane_iterate(t, cur, &k, &v); cur = k, ++i) {
        FUZZ_CHECK(i < want.size(), "array holds more keys than the model's " +
                                        std::to_string(want.size()));
        FUZZ_CHECK(text(k) == want[i], "walk gave " + shown(text(k)) +
                                           ", model " + shown(want[i]));
        FUZZ_CHECK(text(v) == a.keys.at(want[i]).value,
                   "value of " + shown(want[i]) + " is " + shown(text(v)));
    }
    FUZZ_CHECK(i == want.size(), "array misses keys after " + std::to_string(i));
    FUZZ_CHECK((t->side != nullptr) == a.has_side, "side table presence");
    RXSTRING *d = side_get(t, &KEY_DEFAULT);
    FUZZ_CHECK((d != nullptr) == a.has_default, "default presence");
    if (d)
        FUZZ_CHECK(text(d) == a.dflt, "default is " + shown(text(d)) +
                                          ", model " + shown(a.dflt));
    RXSTRING *p = side_get(t, &KEY_POSITION);
    FUZZ_CHECK((p != nullptr) == (a.position != NO_POSITION),
               "walk position presence");
    if (p) {
        FUZZ_CHECK(p->strlength == HANDLE, "walk position length");
        RXSTRING *at = (RXSTRING *)read_pointer(p);
        if (a.position == AT_START) {
            FUZZ_CHECK(at == nullptr, "walk position not at the start");
        } else {
            RXSTRING key;
            key.strlength = a.position_key.size();
            key.strptr = const_cast<char *>(a.position_key.data());
            FUZZ_CHECK(at != nullptr && at == walk_cursor_of(t, &key),
                       "walk position does not name " + shown(a.position_key));
        }
    }
    check_side_keys(t, a.has_default, a.position != NO_POSITION, a.ix.present);
    index_reseeds_seen(a.ix, index_of(t));
    check_index_state(t, a.ix);
    if (index_reshaped(a.ix, a.agreed) || ++w.array_checks % 8 == 0) {
        check_index_agrees(t);
        a.agreed = a.ix;
    }
}

/* An entry: one block with the key inline, and its value unless empty. */
void add_entry(heap_use &h, size_t key, const std::string &value)
{
    h.add(sizeof(hash_entry) + key);
    if (!value.empty())
        h.add(value.size());
}

/* Heap blocks and bytes the model's arrays must hold. */
FUZZ_UNTRACED heap_use model_heap(const world &w)
{
    heap_use h;
    for (const array_model &a : w.arrays) {
        h.add(sizeof(hash_table));
        if (a.has_side)
            h.add(sizeof(hash_table));
        for (const auto &kv : a.keys)
            add_entry(h, kv.first.size(), kv.second.value);
        if (a.has_default)
            add_entry(h, KEY_DEFAULT.strlength, a.dflt);
        if (a.position != NO_POSITION)
            add_entry(h, KEY_POSITION.strlength, std::string(HANDLE, 'p'));
        h.add(index_heap(a.ix));
    }
    return h;
}

/* The seam holds what the arrays hold and the registry's slot arrays:
   none after a flush, then each one it has grown into, all kept. A new
   one's bytes are learnt from the seam after a call that made the
   registry grow (the call's one allocation beyond the model's) and must
   be a header and whole slots, at most half of them used; at any other
   call they stand. */
void check_heap(world &w, const std::string &what)
{
    heap_use want = model_heap(w);
    long blocks = mem_live_blocks() - w.base_blocks;
    long long bytes = mem_live_bytes() - w.base_bytes;
    if (w.registry_grew) {
        long long grown = bytes - want.bytes - w.registry_bytes;
        long long slots = grown - (long long)REGISTRY_HEADER_BYTES;
        FUZZ_CHECK(slots % REGISTRY_SLOT_BYTES == 0 &&
                       slots >= (long long)(2 * REGISTRY_SLOT_BYTES * w.arrays.size()),
                   what + ": registry grew by " + std::to_string(grown) +
                       " bytes for " + std::to_string(w.arrays.size()) + " arrays");
        w.registry_bytes += grown;
        ++w.registry_blocks;
    }
    w.registry_grew = false;
    want.add(w.registry_bytes, w.registry_blocks);
    FUZZ_CHECK(blocks == want.blocks, what + ": heap blocks " + std::to_string(blocks) +
                                          ", model " + std::to_string(want.blocks));
    FUZZ_CHECK(bytes == want.bytes, what + ": heap bytes " + std::to_string(bytes) +
                                        ", model " + std::to_string(want.bytes));
}

void check_interpreter(world &w, size_t log_from, const std::string &what)
{
    const std::vector<standin::request> &log = standin::requests();
    const std::vector<standin::request> &want = w.interp.requests;
    FUZZ_CHECK(log.size() - log_from == want.size(),
               what + ": " + std::to_string(log.size() - log_from) + " pool requests, model " +
                   std::to_string(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const standin::request &r = log[log_from + i];
        FUZZ_CHECK(r.code == want[i].code && r.name == want[i].name &&
                       r.value == want[i].value &&
                       r.value_null == want[i].value_null,
                   what + ": pool request " + std::to_string(i) + ": code " +
                       std::to_string(r.code) + " " + shown(r.name) + " = " +
                       shown(r.value) + "; model code " +
                       std::to_string(want[i].code) + " " + shown(want[i].name) +
                       " = " + shown(want[i].value));
    }
    w.interp.requests.clear();
    FUZZ_CHECK(standin::variables() == w.interp.vars, "the caller's variables");
    FUZZ_CHECK(standin::registered() == w.interp.registered, "registrations");
    FUZZ_CHECK(standin::pool_buffers_out() == 0, "pool buffers kept");
    FUZZ_CHECK(standin::results_out() == 0, "result buffers lost");
    check_heap(w, what);
}

/* ---- the functions, as the model sees them ------------------------ */

struct expectation {
    ULONG rc = 0;
    std::string result;
    bool new_handle = false; // result is a handle of a new array
    bool registry = false;   // the call ends by adding a new array
};

int live_index(const world &w, const argument &a)
{
    if (a.omitted || a.bytes.size() != HANDLE)
        return -1;
    for (size_t i = 0; i < w.arrays.size(); ++i)
        if (w.arrays[i].handle == a.bytes)
            return (int)i;
    return -1;
}

std::string arg_text(const argument &a) { return a.omitted ? "" : a.bytes; }

expectation flag(char c)
{
    expectation e;
    e.result = std::string(1, c);
    return e;
}

expectation fail(ULONG rc)
{
    expectation e;
    e.rc = rc;
    return e;
}

const char *const STEM_EMPTY = "the stem name is empty";
const char *const STEM_REFUSED = "the interpreter refused the stem name";

/* A refusal with 22 for the cause arrerror must name. */
ULONG refuse_for(world &w, const char *cause)
{
    w.cause = cause;
    return RC_BADCALL;
}

expectation refused(world &w, const char *cause)
{
    return fail(refuse_for(w, cause));
}

/* The checks every function but arrversion makes first, in their order
   (count, handle, key): the cause of their refusal, or "" when the call
   passes them, *index then naming its live array or -1. */
std::string first_checks(const world &w, fn_id f,
                         const std::vector<argument> &args, int *index)
{
    const fn_info &info = FUNCTIONS[f];
    *index = -1;
    if (f == F_VERSION)
        return "";
    if (args.size() < info.min || args.size() > info.max)
        return std::string(info.expected) + " expected, " +
               std::to_string(args.size()) + " given";
    if (info.handle) {
        // A left-out argument comes with length 0, as the harness passes it.
        if (args[0].omitted || args[0].bytes.size() != HANDLE)
            return "argument 1 is not an array handle (" +
                   std::to_string(args[0].bytes.size()) + " bytes, not " +
                   std::to_string(HANDLE) + ")";
        *index = live_index(w, args[0]);
        if (*index < 0)
            return "argument 1 is not the handle of a live array";
    }
    if (info.key && args[1].omitted)
        return "the key, argument 2, was left out";
    return "";
}

/* A new array's model: made when the call succeeds, with its handle. */
array_model pending;

expectation model_new(world &w, const std::vector<argument> &args)
{
    pending = array_model();
    expectation e;
    e.registry = true;
    if (w.oracle.fails())
        return flag('0');
    if (args.size() == 1) {
        std::string d = arg_text(args[0]);
        if (!side_allocations(w, pending, true, "", d))
            return flag('0');
        pending.has_default = true;
        pending.dflt = d;
    }
    e.new_handle = true;
    return e;
}

expectation model_set(world &w, array_model &a, const std::vector<argument> &args)
{
    if (!model_store(w, a, args[1].bytes, arg_text(args[2])))
        return fail(RC_NOMEM);
    return flag('0');
}

/* The copying rule: NOMEM when a long result's buffer cannot be had. */
expectation copied(world &w, const std::string &bytes)
{
    if (bytes.size() > RXAUTOBUFLEN && !result_buffer(w))
        return fail(RC_NOMEM);
    expectation e;
    e.result = bytes;
    return e;
}

expectation model_get(world &w, array_model &a, const std::vector<argument> &args)
{
    auto it = a.keys.find(args[1].bytes);
    if (it != a.keys.end())
        return copied(w, it->second.value);
    if (a.has_default)
        return copied(w, a.dflt);
    return expectation();
}

expectation model_in(array_model &a, const std::vector<argument> &args)
{
    for (size_t i = 1; i < args.size(); ++i)
        if (!a.keys.count(arg_text(args[i])))
            return flag('0');
    return flag('1');
}

expectation model_drop(world &w, int index, const std::vector<argument> &args)
{
    array_model &a = w.arrays[index];
    if (args.size() == 1) {
        FUZZ_CHECK(!registry_remove(word_of(a.handle)),
                   "a dropped array is still in the registry");
        w.dropped.push_back(a.handle);
        if (w.dropped.size() > 8)
            w.dropped.erase(w.dropped.begin());
        w.arrays.erase(w.arrays.begin() + index);
        return flag('0');
    }
    for (size_t i = 1; i < args.size(); ++i) {
        std::string k = arg_text(args[i]);
        if (!a.keys.count(k))
            continue;
        if (a.position == AT_KEY && a.position_key == k) {
            const std::string *p = walk_predecessor(a.keys, k);
            a.position = p ? AT_KEY : AT_START;
            a.position_key = p ? *p : std::string();
        }
        model_unlink(a, k);
    }
    return flag('0');
}

expectation model_doover(world &w, array_model &a, const std::vector<argument> &args)
{
    if (a.position == NO_POSITION) {
        if (!side_allocations(w, a, true, "", std::string(HANDLE, '\0')))
            return fail(RC_NOMEM);
        a.position = AT_START;
    }
    const std::string *next = walk_successor(
        a.keys, args.size() == 2 || a.position == AT_START ? nullptr : &a.position_key);
    if (!next) {
        a.position = AT_START;
        return expectation();
    }
    std::string key = *next;
    expectation e = copied(w, key);
    if (e.rc == RC_OK) {
        a.position = AT_KEY;
        a.position_key = key;
    }
    return e;
}

expectation model_copy(world &w, const array_model &a)
{
    pending = array_model();
    expectation e;
    e.registry = true;
    if (w.oracle.fails())
        return fail(RC_NOMEM);
    // Keys go in in the source's walk order; the copy builds an index of
    // its own as they do, and so may have a side table before its settings
    // come over.
    for (const std::string &k : walk_order(a))
        if (!model_store(w, pending, k, a.keys.at(k).value))
            return fail(RC_NOMEM);
    if (a.has_side && (a.has_default || a.position != NO_POSITION)) {
        // The side table's walk order decides which setting is copied
        // first; each costs an entry and, unless empty, a value. The
        // source's index entry is passed over.
        if (a.has_default && !side_allocations(w, pending, true, "", a.dflt))
            return fail(RC_NOMEM);
        if (a.position != NO_POSITION &&
            !side_allocations(w, pending, true, "", std::string(HANDLE, '\0')))
            return fail(RC_NOMEM);
    }
    pending.has_default = a.has_default;
    pending.dflt = a.dflt;
    // A copied walk position is a walk at its start.
    pending.position = a.position == NO_POSITION ? NO_POSITION : AT_START;
    e.new_handle = true;
    return e;
}

/* arrtostem's held-tail path, as the model plays it: the caller's
   KOVANE_TAIL and, for a stem name with a period inside, its compound
   with the empty tail are borrowed; a held tail longer than the pool is
   known to take is preceded by a direct fetch that makes room, and every
   held tail over 256 bytes is checked by dropping the compound with the
   empty tail. */
struct borrowed_model {
    bool taken = false;
    bool had = false;
    std::string saved;
};

struct held_tail {
    bool started = false;
    borrowed_model holder, empty;
    std::string symbolic;
    size_t stem_len = 0; // of the stem name, its last period included
    size_t room = standin::TAIL_BUFFER_START;
    bool lost = false;
};

const std::string HOLDER = "KOVANE_TAIL";
const std::string NOTHING;

/* The literal name a symbolic request on h.symbolic acts on. */
std::string held_literal(world &w, const held_tail &h, size_t tail_at)
{
    auto held = w.interp.vars.find(HOLDER);
    std::string tail = held == w.interp.vars.end() ? HOLDER : held->second;
    return h.symbolic.substr(0, tail_at) + (tail.empty() ? standin::EMPTY_TAIL : tail);
}

/* The first held tail: the symbolic name and the caller's KOVANE_TAIL. */
ULONG model_start_held(world &w, held_tail &h, const std::string &name,
                       size_t tail_at)
{
    if (w.oracle.fails()) // the symbolic name
        return RC_NOMEM;
    unsigned char r = pool_save(w, HOLDER, &h.holder.had, &h.holder.saved);
    // The library names no cause when the pool refuses KOVANE_TAIL's own
    // name, so arrerror tells a refusal of unknown cause.
    if (r & (RXSHV_MEMFL | RXSHV_BADN))
        return r & RXSHV_MEMFL ? RC_NOMEM : refuse_for(w, "the call was refused");
    h.holder.taken = true;
    h.started = true;
    h.symbolic = name.substr(0, tail_at) + HOLDER;
    return 0;
}

/* Before the first long held tail: what the compound with the empty
   tail reads (the caller's, or the stem's default) is saved, and it is
   dropped. */
ULONG model_take_empty(world &w, held_tail &h, size_t tail_at)
{
    if (h.empty.taken)
        return 0;
    if (pool(w, RXSHV_SET, HOLDER, &NOTHING) & RXSHV_MEMFL)
        return RC_NOMEM;
    std::string literal = held_literal(w, h, tail_at);
    unsigned char r = pool_save(w, h.symbolic, &h.empty.had, &h.empty.saved,
                                RXSHV_SYFET, &literal);
    if (r & (RXSHV_MEMFL | RXSHV_BADN))
        return r & RXSHV_MEMFL ? RC_NOMEM : refuse_for(w, STEM_REFUSED);
    h.empty.taken = true;
    if (h.empty.had)
        pool(w, RXSHV_SYDRO, h.symbolic, nullptr, &literal);
    return 0;
}

/* Writes key k of the name with its tail held; 0 or the call's code. */
ULONG model_held(world &w, held_tail &h, const std::string &name,
                 size_t tail_at, const std::string &value)
{
    if (!h.started)
        if (ULONG rc = model_start_held(w, h, name, tail_at))
            return rc;
    std::string tail = name.substr(tail_at);
    bool long_tail = tail.size() > standin::TAIL_BUFFER_START;
    if (long_tail)
        if (ULONG rc = model_take_empty(w, h, tail_at))
            return rc;
    if (pool(w, RXSHV_SET, HOLDER, &tail) & RXSHV_MEMFL)
        return RC_NOMEM;
    if (tail.size() > h.room) {
        pool_peek(w, RXSHV_FETCH, name.substr(0, h.stem_len) +
                                      std::string(name.size() - h.stem_len, 'X'));
        h.room = tail.size();
    }
    std::string literal = held_literal(w, h, tail_at);
    unsigned char r = pool(w, RXSHV_SYSET, h.symbolic, &value, &literal);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (r & RXSHV_BADN)
        return refuse_for(w, STEM_REFUSED);
    pool_peek(w, RXSHV_SYFET, h.symbolic);
    if (!long_tail)
        return 0;
    if (pool(w, RXSHV_SET, HOLDER, &NOTHING) & RXSHV_MEMFL)
        return RC_NOMEM;
    literal = held_literal(w, h, tail_at);
    r = pool(w, RXSHV_SYDRO, h.symbolic, nullptr, &literal);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    h.lost = h.lost || !(r & RXSHV_NEWV);
    return 0;
}

/* Puts back what the held-tail path borrowed: 0, or RC_NOMEM when the
   interpreter refused one of the requests. With KOVANE_TAIL not emptied,
   the compound with the empty tail is not set through it. */
ULONG model_stop_held(world &w, held_tail &h, size_t tail_at)
{
    if (!h.started)
        return 0;
    ULONG rc = 0;
    if (h.empty.taken && h.empty.had) {
        if (pool(w, RXSHV_SET, HOLDER, &NOTHING) & RXSHV_MEMFL) {
            rc = RC_NOMEM;
        } else {
            std::string literal = held_literal(w, h, tail_at);
            if (pool(w, RXSHV_SYSET, h.symbolic, &h.empty.saved, &literal) & RXSHV_MEMFL)
                rc = RC_NOMEM;
        }
    }
    unsigned char r = h.holder.had ? pool(w, RXSHV_SET, HOLDER, &h.holder.saved)
                                   : pool(w, RXSHV_DROPV, HOLDER, nullptr);
    if (!rc && (r & RXSHV_MEMFL))
        rc = RC_NOMEM;
    return rc;
}

ULONG model_tostem_keys(world &w, array_model &a, const std::string &name,
                        size_t room, held_tail &h)
{
    if (a.has_default && (pool(w, RXSHV_SET, name, &a.dflt) & RXSHV_MEMFL))
        return RC_NOMEM;
    size_t tail_at = name.find('.') + 1;
    bool mixed = false;
    for (const std::string &k : walk_order(a)) {
        if (k.empty())
            continue; // it would name the stem itself
        if (k.size() > room) {
            if (w.oracle.fails())
                return RC_NOMEM;
            room = k.size();
        }
        const std::string &value = a.keys.at(k).value;
        unsigned char r = pool(w, RXSHV_SET, name + k, &value);
        if (r & RXSHV_MEMFL)
            return RC_NOMEM;
        if (r & RXSHV_BADN) {
            if (ULONG rc = model_held(w, h, name + k, tail_at, value))
                return rc;
            mixed = true;
            continue;
        }
        // Looked up again once a key other than a small number (digits
        // alone, at most nine, no leading zero) is written.
        bool small = k.size() <= 9 && (k[0] != '0' || k.size() == 1) &&
                     k.find_first_not_of("0123456789") == std::string::npos;
        mixed = mixed || !small;
        if (mixed)
            pool_peek(w, RXSHV_FETCH, name + k);
    }
    return 0;
}

/* The stem argument as arrtostem and arrkeys name the stem: upper-cased,
   with a period appended unless it ends in one. */
std::string stem_name(const std::string &stem)
{
    std::string name;
    for (unsigned char c : stem)
        name += (char)upper(c);
    if (name.back() != '.')
        name += '.';
    return name;
}

expectation model_tostem(world &w, array_model &a, const std::vector<argument> &args)
{
    const std::string stem = args[1].bytes;
    if (stem.empty())
        return refused(w, STEM_EMPTY);
    if (w.oracle.fails())
        return fail(RC_NOMEM);
    std::string name = stem_name(stem);
    size_t room = 1000 - (name.size() - stem.size());
    if (pool(w, RXSHV_DROPV, name, nullptr) & RXSHV_BADN)
        return refused(w, STEM_REFUSED);
    held_tail h;
    h.stem_len = name.size();
    ULONG rc = model_tostem_keys(w, a, name, room, h);
    if (!rc && h.lost) {
        w.cause = "the interpreter could not take a key's name";
        rc = RC_NOMEM;
    }
    ULONG back = model_stop_held(w, h, name.find('.') + 1);
    if (!rc && back)
        w.cause = "the interpreter could not put back a variable the call borrowed";
    rc = rc ? rc : back;
    return rc ? fail(rc) : flag('0');
}

/* Whether a pool variable belongs to the stem, compared as the C
   library's case-insensitive counted comparison does: ASCII letters
   alike in either case, and equal once both reach a NUL. */
bool belongs(const std::string &name, const std::string &stem, size_t prefix)
{
    if (name.size() <= prefix || name[prefix] != '.')
        return false;
    for (size_t i = 0; i < prefix; ++i) {
        unsigned char a = lower((unsigned char)name[i]);
        unsigned char b = lower((unsigned char)stem[i]);
        if (a != b)
            return false;
        if (a == 0)
            break;
    }
    return true;
}

expectation model_fromstem(world &w, const std::vector<argument> &args)
{
    const std::string stem = args[0].bytes;
    if (stem.empty())
        return refused(w, STEM_EMPTY);
    pending = array_model();
    if (w.oracle.fails())
        return fail(RC_NOMEM);
    size_t prefix = stem.size() - (stem.back() == '.');
    const unsigned char failed = RXSHV_TRUNC | RXSHV_BADN | RXSHV_MEMFL |
                                 RXSHV_BADF | RXSHV_LVAR;
    for (;;) {
        next_reply r = pool_next(w);
        if (r.shvret == RXSHV_LVAR)
            break;
        if ((r.shvret & failed) || !r.has_name)
            return fail(RC_NOMEM);
        if (!belongs(r.name, stem, prefix))
            continue;
        std::string tail = r.name.substr(prefix + 1);
        if (tail.empty()) {
            if (!side_allocations(w, pending, !pending.has_default,
                                  pending.dflt, r.value))
                return fail(RC_NOMEM);
            pending.has_default = true;
            pending.dflt = r.value;
            continue;
        }
        if (!model_store(w, pending, tail, r.value))
            return fail(RC_NOMEM);
    }
    expectation e;
    e.registry = true;
    e.new_handle = true;
    return e;
}

expectation model_default(world &w, array_model &a, const std::vector<argument> &args)
{
    std::string v = arg_text(args[1]);
    if (v.empty()) {
        a.has_default = false;
        a.dflt.clear();
        return flag('0');
    }
    if (!side_allocations(w, a, !a.has_default, a.dflt, v))
        return fail(RC_NOMEM);
    a.has_default = true;
    a.dflt = v;
    return flag('0');
}

/* arrkeys' order argument, left out or one letter in either case with
   blanks around it: 'W', 'A' or 'D', or 0 for anything else. */
char order_of(const std::vector<argument> &args)
{
    if (args.size() < 3 || args[2].omitted)
        return 'W';
    const std::string &s = args[2].bytes;
    size_t from = s.find_first_not_of(' '), to = s.find_last_not_of(' ');
    if (from == std::string::npos || from != to)
        return 0;
    char c = (char)upper((unsigned char)s[from]);
    return c == 'W' || c == 'A' || c == 'D' ? c : 0;
}

/* Ascending byte order: bytes as unsigned values, and a key before every
   key it is a prefix of. */
bool byte_less(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
}

/* The keys as arrkeys lists them: the walk's order, or sorted. */
FUZZ_UNTRACED std::vector<std::string> listed_keys(const array_model &a, char order)
{
    std::vector<std::string> keys = walk_order(a);
    if (order != 'W')
        std::sort(keys.begin(), keys.end(), byte_less);
    if (order == 'D')
        std::reverse(keys.begin(), keys.end());
    return keys;
}

/* One variable of arrkeys' list: 0, or the call's code. */
ULONG model_list_item(world &w, const std::string &name, size_t tail,
                      const std::string &value)
{
    unsigned char r = pool(w, RXSHV_SET, name + std::to_string(tail), &value);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (r & RXSHV_BADN)
        return refuse_for(w, STEM_REFUSED);
    return 0;
}

/* arrkeys: the whole list is made, in one allocation, before the stem is
   touched, so running out there asks nothing of the pool; then the stem
   is dropped and stem.1 to stem.n written, stem.0 last, so that a pool
   failure part way leaves the tails written so far and no count. */
expectation model_keys(world &w, const array_model &a,
                       const std::vector<argument> &args)
{
    const std::string stem = args[1].bytes;
    if (stem.empty())
        return refused(w, STEM_EMPTY);
    char order = order_of(args);
    if (!order)
        return refused(w, "argument 3 is not W, A or D");
    if (w.oracle.fails())
        return fail(RC_NOMEM);
    std::string name = stem_name(stem);
    if (pool(w, RXSHV_DROPV, name, nullptr) & RXSHV_BADN)
        return refused(w, STEM_REFUSED);
    std::vector<std::string> keys = listed_keys(a, order);
    for (size_t i = 0; i < keys.size(); ++i)
        if (ULONG rc = model_list_item(w, name, i + 1, keys[i]))
            return fail(rc);
    expectation e;
    e.result = std::to_string(keys.size());
    if (ULONG rc = model_list_item(w, name, 0, e.result))
        return fail(rc);
    return e;
}

expectation model_registration(world &w, bool load)
{
    std::vector<std::string> &r = w.interp.registered;
    for (const char *n : REGISTERED_NAMES) {
        if (load)
            r.push_back(n);
        else
            r.erase(std::remove(r.begin(), r.end(), std::string(n)), r.end());
    }
    return flag('0');
}

/* The model's side of a call that passed the first checks. */
expectation model_call(world &w, fn_id f, int index,
                       const std::vector<argument> &args)
{
    expectation e;
    switch (f) {
    case F_NEW: return model_new(w, args);
    case F_SET: return model_set(w, w.arrays[index], args);
    case F_GET: return model_get(w, w.arrays[index], args);
    case F_IN: return model_in(w.arrays[index], args);
    case F_DROP: return model_drop(w, index, args);
    case F_DOOVER: return model_doover(w, w.arrays[index], args);
    case F_COPY: return model_copy(w, w.arrays[index]);
    case F_TOSTEM: return model_tostem(w, w.arrays[index], args);
    case F_FROMSTEM: return model_fromstem(w, args);
    case F_DEFAULT: return model_default(w, w.arrays[index], args);
    case F_VERSION: e.result = KOVANE_VERSION_TEXT; break;
    case F_LOAD: return model_registration(w, true);
    case F_DROPFUNCS: return model_registration(w, false);
    case F_KEYCOUNT: e.result = std::to_string(w.arrays[index].keys.size()); break;
    case F_KEYS: return model_keys(w, w.arrays[index], args);
    case F_ERROR: e.result = w.record; break;
    default: break;
    }
    return e;
}

/* Adding a new array to the handle registry may or may not need a larger
   slot array: one allocation at most, made last. */
void model_registry(world &w, fn_id f, long attempts, expectation &e,
                    const std::string &what)
{
    long extra = attempts - w.oracle.attempts;
    FUZZ_CHECK(extra == 0 || extra == 1,
               what + ": " + std::to_string(attempts) + " allocations, model " +
                   std::to_string(w.oracle.attempts) + " and the registry's");
    if (extra == 1 && w.oracle.fails()) {
        e = f == F_NEW ? flag('0') : fail(RC_NOMEM);
    } else if (extra == 1) {
        w.registry_grew = true;
    }
}

/* The result of a call that passed the first checks, against the model's;
   a new array joins the model with its handle. */
void check_result(world &w, const outcome &got, const expectation &e,
                  const std::string &what)
{
    if (got.rc != RC_OK) {
        FUZZ_CHECK(!got.touched, what + ": failed call wrote a result");
    } else if (e.new_handle) {
        FUZZ_CHECK(got.result.size() == HANDLE, what + ": no handle");
        for (const array_model &a : w.arrays)
            FUZZ_CHECK(a.handle != got.result, what + ": handle already live");
        // Checks do not repeat: no dropped handle comes back.
        for (const std::string &d : w.dropped)
            FUZZ_CHECK(d != got.result, what + ": handle of a dropped array");
        pending.handle = got.result;
        w.arrays.push_back(pending);
        check_array(w, w.arrays.back());
    } else {
        FUZZ_CHECK(got.result == e.result, what + ": result " + shown(got.result) +
                                               ", model " + shown(e.result));
        FUZZ_CHECK(got.long_buffer == (e.result.size() > RXAUTOBUFLEN),
                   what + ": result buffer");
        if (e.result.empty())
            FUZZ_CHECK(got.buffer_intact, what + ": empty result wrote bytes");
    }
}

/* The record after a call that passed the first checks: arrerror leaves
   it, any other call that worked empties it, and a failed one names the
   function and the cause its model named, or out of memory. */
void note_record(world &w, fn_id f, ULONG rc)
{
    if (rc == RC_OK) {
        if (f != F_ERROR)
            w.record.clear();
        return;
    }
    std::string cause = rc == RC_NOMEM && w.cause.empty() ? "out of memory" : w.cause;
    w.record = std::string(FUNCTIONS[f].name) + ": " + cause;
}

/* The record read back as a program reads it, with arrerror, which asks
   nothing of the pool or the heap and leaves the record for the next
   call's model to go on from. */
void check_record(const world &w, const std::string &what)
{
    size_t log_from = standin::requests().size();
    mem_fail_off();
    outcome got = call(arrerror, {});
    if (w.trace)
        fprintf(stderr, "  arrerror: %s\n", shown(got.result).c_str());
    FUZZ_CHECK(got.rc == RC_OK && got.result == w.record,
               what + ": arrerror gave rc " + std::to_string(got.rc) + ", " +
                   shown(got.result) + ", model " + shown(w.record));
    FUZZ_CHECK(!got.long_buffer && mem_attempts() == 0 &&
                   standin::requests().size() == log_from,
               what + ": arrerror used a buffer, the heap or the pool");
}

std::string described(fn_id f, const std::vector<argument> &args)
{
    std::string what = std::string(FUNCTIONS[f].name) + " with " +
                       std::to_string(args.size()) + " arguments";
    for (const argument &a : args)
        what += a.omitted ? " (left out)" : " " + shown(a.bytes);
    return what;
}

/* Runs one call and checks it. */
void checked_call(world &w, fn_id f, const std::vector<argument> &args,
                  long nth, bool sticky)
{
    w.oracle = alloc_oracle();
    w.oracle.nth = nth;
    w.oracle.sticky = sticky;
    if (nth)
        mem_fail_at(nth, sticky);
    else
        mem_fail_off();
    size_t log_from = standin::requests().size();
    outcome got = call(FUNCTIONS[f].entry, args);
    long attempts = mem_attempts();
    mem_fail_off();
    std::string what = described(f, args);
    if (w.trace)
        fprintf(stderr, "call %s, failing %ld%s: rc %lu, %s%s\n", what.c_str(),
                nth, sticky ? " on" : "", (unsigned long)got.rc,
                shown(got.result).c_str(), got.long_buffer ? " (long)" : "");

    int index;
    std::string cause = first_checks(w, f, args, &index);
    if (!cause.empty()) {
        FUZZ_CHECK(got.rc == RC_BADCALL && !got.touched && attempts == 0,
                   what + ": rc " + std::to_string(got.rc) + ", model 22 with " +
                       "no result and no allocation");
        w.record = std::string(FUNCTIONS[f].name) + ": " + cause;
        check_interpreter(w, log_from, what);
        check_record(w, what);
        return;
    }

    std::string touched_handle = index >= 0 ? w.arrays[index].handle : "";
    w.cause.clear();
    expectation e = model_call(w, f, index, args);
    if (e.registry && e.new_handle)
        model_registry(w, f, attempts, e, what);
    FUZZ_CHECK(attempts == w.oracle.attempts,
               what + ": " + std::to_string(attempts) + " allocations, model " +
                   std::to_string(w.oracle.attempts));
    FUZZ_CHECK(got.rc == e.rc, what + ": rc " + std::to_string(got.rc) +
                                   ", model " + std::to_string(e.rc));
    check_result(w, got, e, what);
    note_record(w, f, e.rc);
    for (array_model &a : w.arrays)
        if (a.handle == touched_handle)
            check_array(w, a);
    check_interpreter(w, log_from, what);
    check_record(w, what);
}

/* ---- decoding ------------------------------------------------------ */

std::string make_key(FuzzedDataProvider &in)
{
    std::string k;
    size_t n = in.ConsumeIntegralInRange<size_t>(0, 3);
    for (size_t i = 0; i < n; ++i)
        k += (char)KEY_BYTES[in.ConsumeIntegralInRange<size_t>(0, 5)];
    // Leading NULs keep the bucket and reach the sizes where results need
    // a buffer of their own and stem names a larger scratch buffer.
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: k.insert(0, in.ConsumeIntegralInRange<size_t>(1, 40), '\0'); break;
    case 1: k.insert(0, in.ConsumeIntegralInRange<size_t>(250, 260), '\0'); break;
    case 2: k.insert(0, in.ConsumeIntegralInRange<size_t>(994, 1006), '\0'); break;
    default: break;
    }
    return k;
}

std::string make_value(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return std::string();
    case 7:
        return std::string(in.ConsumeIntegralInRange<size_t>(250, 300),
                           (char)in.ConsumeIntegral<uint8_t>());
    default:
        return in.ConsumeRandomLengthString(10);
    }
}

std::string make_stem(FuzzedDataProvider &in)
{
    if (in.ConsumeBool()) {
        size_t i = in.ConsumeIntegralInRange<size_t>(0, 7);
        return std::string(STEM_WORDS[i], STEM_WORD_LENGTHS[i]);
    }
    std::string s;
    size_t n = in.ConsumeIntegralInRange<size_t>(0, 3);
    for (size_t i = 0; i < n; ++i)
        s += (char)STEM_BYTES[in.ConsumeIntegralInRange<size_t>(0, 7)];
    return s;
}

argument make_handle(world &w, FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        if (!w.arrays.empty())
            return given(w.arrays[in.ConsumeIntegralInRange<size_t>(
                                      0, w.arrays.size() - 1)]
                             .handle);
        return given(std::string(HANDLE, '\0'));
    case 6:
        if (!w.dropped.empty())
            return given(w.dropped[in.ConsumeIntegralInRange<size_t>(
                0, w.dropped.size() - 1)]);
        return given(std::string(HANDLE, '\0'));
    case 7: {
        std::string forged = in.ConsumeBytesAsString(HANDLE);
        forged.resize(HANDLE, '\0');
        return given(forged);
    }
    case 8: {
        // Near a live array: one byte changed, or the registry's mark for
        // a removed slot.
        std::string h = w.arrays.empty() ? std::string(HANDLE, '\0')
                                         : w.arrays[0].handle;
        if (in.ConsumeBool()) {
            h[in.ConsumeIntegralInRange<size_t>(0, HANDLE - 1)] ^=
                (char)in.ConsumeIntegralInRange<int>(1, 255);
        } else {
            uintptr_t one = 1;
            memcpy(&h[0], &one, HANDLE);
        }
        return given(h);
    }
    case 9: {
        std::string h = w.arrays.empty() ? std::string(HANDLE, 'h')
                                         : w.arrays.back().handle;
        if (in.ConsumeBool())
            h += (char)in.ConsumeIntegral<uint8_t>();
        else
            h.resize(in.ConsumeIntegralInRange<size_t>(0, HANDLE - 1));
        return given(h);
    }
    case 10:
        return given(in.ConsumeRandomLengthString(2 * HANDLE + 1));
    default:
        return in.ConsumeBool() ? argument{true, ""} : given("0");
    }
}

/* An argument of the kind the function expects at that place, or now and
   then any other. */
argument make_argument(world &w, fn_id f, size_t at,
                       const std::vector<argument> &args_so_far,
                       FuzzedDataProvider &in)
{
    int kind = in.ConsumeIntegralInRange<int>(0, 15);
    if (kind == 0)
        return {true, ""};
    if (kind == 1)
        return given("");
    if (kind == 2)
        return given(in.ConsumeRandomLengthString(12));
    const fn_info &info = FUNCTIONS[f];
    if (info.handle && at == 0)
        return make_handle(w, in);
    if (f == F_FROMSTEM || ((f == F_TOSTEM || f == F_KEYS) && at == 1))
        return given(make_stem(in));
    if (f == F_KEYS && at == 2)
        return given(ORDER_WORDS[in.ConsumeIntegralInRange<size_t>(
            0, sizeof ORDER_WORDS / sizeof *ORDER_WORDS - 1)]);
    if ((f == F_SET && at == 2) || f == F_NEW || f == F_DEFAULT)
        return given(make_value(in));
    // Keys the array holds, above all the one its walk stands on, so that
    // gets, tests and drops hit.
    int index = args_so_far.empty() ? -1 : live_index(w, args_so_far[0]);
    if (index >= 0 && in.ConsumeBool()) {
        const array_model &a = w.arrays[index];
        if (a.position == AT_KEY && in.ConsumeBool())
            return given(a.position_key);
        if (!a.keys.empty()) {
            auto it = a.keys.begin();
            std::advance(it, in.ConsumeIntegralInRange<size_t>(0, a.keys.size() - 1));
            return given(it->first);
        }
    }
    return given(make_key(in));
}

size_t make_count(fn_id f, FuzzedDataProvider &in)
{
    const fn_info &info = FUNCTIONS[f];
    if (in.ConsumeIntegralInRange<int>(0, 5) == 0)
        return in.ConsumeIntegralInRange<size_t>(0, 5);
    ULONG max = info.max == MANY ? info.min + 3 : info.max;
    return in.ConsumeIntegralInRange<size_t>(info.min, max);
}

fn_id pick_function(FuzzedDataProvider &in)
{
    // Weighted toward the functions with the most to get wrong. Newer
    // functions go last, so that a seed's choice byte below the older
    // table's length still picks what it picked.
    static const fn_id table[] = {
        F_NEW, F_NEW, F_SET, F_SET, F_SET, F_SET, F_GET, F_GET, F_IN,
        F_DROP, F_DROP, F_DROP, F_DOOVER, F_DOOVER, F_DOOVER, F_DOOVER,
        F_COPY, F_TOSTEM, F_TOSTEM, F_FROMSTEM, F_FROMSTEM, F_DEFAULT,
        F_DEFAULT, F_VERSION, F_LOAD, F_DROPFUNCS, F_KEYCOUNT, F_KEYS,
        F_KEYS, F_ERROR, F_ERROR};
    return table[in.ConsumeIntegralInRange<size_t>(0, sizeof table / sizeof *table - 1)];
}

void set_variable(world &w, FuzzedDataProvider &in)
{
    size_t s = in.ConsumeIntegralInRange<size_t>(0, 6);
    std::string name(VAR_STEMS[s], VAR_STEM_LENGTHS[s]);
    if (in.ConsumeIntegralInRange<int>(0, 7) != 0) {
        name += '.';
        std::string tail = make_key(in);
        if (tail.size() > 20)
            tail.resize(20);
        name += tail;
    }
    std::string value = make_value(in);
    standin::variables()[name] = value;
    w.interp.vars[name] = value;
}

void drop_variable(world &w, FuzzedDataProvider &in)
{
    if (w.interp.vars.empty())
        return;
    auto it = w.interp.vars.begin();
    std::advance(it, in.ConsumeIntegralInRange<size_t>(0, w.interp.vars.size() - 1));
    standin::variables().erase(it->first);
    w.interp.vars.erase(it);
}

void set_script(world &w, FuzzedDataProvider &in)
{
    static const unsigned char flags[] = {
        RXSHV_OK, RXSHV_NEWV, RXSHV_LVAR, RXSHV_TRUNC, RXSHV_BADN,
        RXSHV_MEMFL, RXSHV_BADF, RXSHV_NOAVL};
    std::vector<standin::scripted_reply> replies;
    size_t n = in.ConsumeIntegralInRange<size_t>(0, 5);
    if (n == 5) {
        // Requests carried out as usual first: the script then reaches
        // the end of a long call, where what a call borrowed goes back.
        replies.assign(in.ConsumeIntegralInRange<size_t>(1, 255),
                       {RXSHV_OK, false, true});
        n = in.ConsumeIntegralInRange<size_t>(1, 4);
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char f = in.ConsumeIntegralInRange<int>(0, 8) == 8
                              ? in.ConsumeIntegral<uint8_t>()
                              : flags[in.ConsumeIntegralInRange<size_t>(0, 7)];
        replies.push_back({f, in.ConsumeBool()});
    }
    standin::script(replies);
    w.interp.script.assign(replies.begin(), replies.end());
}

void run(world &w, FuzzedDataProvider &in)
{
    for (int calls = 0; calls < MAX_CALLS && in.remaining_bytes() > 0; ++calls) {
        switch (in.ConsumeIntegralInRange<int>(0, 15)) {
        case 0:
            set_variable(w, in);
            continue;
        case 1:
            if (in.ConsumeBool())
                drop_variable(w, in);
            else
                set_script(w, in);
            continue;
        case 2:
            if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
                long n = in.ConsumeIntegralInRange<long>(0, 3);
                standin::refuse_results_from(n);
                w.interp.refuse_from = n;
                w.interp.results_asked = 0;
                continue;
            }
            break;
        default:
            break;
        }
        fn_id f = pick_function(in);
        if (w.arrays.size() >= MAX_ARRAYS && (f == F_NEW || f == F_COPY ||
                                              f == F_FROMSTEM))
            f = F_DROP;
        size_t argc = make_count(f, in);
        std::vector<argument> args;
        for (size_t i = 0; i < argc; ++i)
            args.push_back(make_argument(w, f, i, args, in));
        long nth = 0;
        bool sticky = false;
        if (in.ConsumeIntegralInRange<int>(0, 4) == 0) {
            nth = in.ConsumeIntegralInRange<long>(1, 8);
            // The last choice reaches deep into a copy or a stem's import,
            // where the new array builds and grows its index.
            if (nth == 8)
                nth += in.ConsumeIntegralInRange<long>(0, 255);
            sticky = in.ConsumeBool();
        }
        checked_call(w, f, args, nth, sticky);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The stand-in checks its buffers with gtest assertions; outside a
    // test they must stop the run like any other mismatch.
    GTEST_FLAG_SET(break_on_failure, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    standin::reset();
    mem_fail_off();
    secret_fix(0); // the same index seeds for the same input, whatever ran before
    thread_refusal_forget(); // nor a refusal of an earlier input on record
    static const bool in_place = store_updates_in_place();
    static const uint32_t floor = store_index_floor();
    FUZZ_CHECK(floor > 0,
               "no index built for a chain of INDEX_CHAIN_TRIGGER keys");
    mem_fail_off();
    registry_flush(); // no slot array from earlier inputs
    world w;
    w.base_blocks = mem_live_blocks();
    w.base_bytes = mem_live_bytes();
    w.trace = getenv("KOVANE_FUZZ_TRACE") != nullptr;
    w.in_place = in_place;
    w.floor = floor;
    run(w, in);
    standin::refuse_results_from(0);
    standin::script({});
    w.interp.script.clear();
    for (array_model &a : w.arrays)
        check_index_agrees(table_of(a.handle));
    while (!w.arrays.empty())
        checked_call(w, F_DROP, {given(w.arrays.back().handle)}, 0, false);
    registry_flush();
    FUZZ_CHECK(mem_live_blocks() == w.base_blocks, "heap blocks left");
    FUZZ_CHECK(mem_live_bytes() == w.base_bytes, "heap bytes left");
    FUZZ_CHECK(standin::pool_buffers_out() == 0, "pool buffers left");
    FUZZ_CHECK(standin::results_out() == 0, "result buffers left");
    return 0;
}
