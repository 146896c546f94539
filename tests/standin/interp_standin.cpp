/*
 * interp_standin.cpp - the scripted interpreter behind standin.h. A NEXTV
 * sequence walks the variables in name order and ends with RXSHV_LVAR; any
 * other request starts it again, as an SAA interpreter does. Names holding
 * a blank are invalid (RXSHV_BADN), and so, as in Regina, are compound
 * names whose tail holds a byte other than a letter, a digit or one of
 * ".!?_@#$". Symbolic requests (SYSET, SYFET, SYDRO) substitute each tail
 * part that names a set simple variable; a tail that comes out empty names
 * the compound with the empty tail, kept apart from the stem's own value
 * (standin.h). An unset compound reads its stem's value, if the stem has
 * one, unless it was dropped since the stem was set or dropped: then, as
 * in Regina, it reads its own name. Regina's buffer for a substituted tail can be modelled:
 * 256 bytes at first, a longer tail coming out empty, grown (or not) by a
 * direct request with a longer tail. FETCH copies into the caller's
 * buffer, or hands one over when it gave none. Pool buffers come from the platform's
 * interpreter memory: Regina's allocator, or DosAllocMem in the OS/2
 * variant (KOVANE_OS2). Buffers come from the C heap, not the library's
 * seam, so injected failures hit only the library.
 */
#include "internal.h"

#include "alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <stdlib.h>
#include <string.h>

namespace {

// The threads test calls in from many threads at once.
std::recursive_mutex guard;
#define GUARDED std::lock_guard<std::recursive_mutex> hold(guard)

std::map<std::string, std::string> vars;
// Compounds dropped since their stem was last set or dropped: these read
// their own names even when the stem has a value, as in Regina.
std::set<std::string> dropped;
std::vector<standin::request> log;
std::deque<standin::scripted_reply> scripted;
std::vector<std::string> registrations;
// The entry point registered under each name, as the interpreter calls it.
std::map<std::string, RexxFunctionHandler *> entries;
std::string next_after; // NEXTV resumes after this name
bool next_running = false;
standin::tail_buffer_mode tail_mode = standin::TAIL_BUFFER_UNLIMITED;
size_t tail_room = standin::TAIL_BUFFER_START;
long refuse_from = 0;
long results_asked = 0;
std::map<void *, standin::allocator> handed_out;
std::set<void *> pool_buffers;
long releases[3];

#ifdef KOVANE_OS2
const standin::allocator POOL_ALLOCATOR = standin::OS2_MEMORY;
#else
const standin::allocator POOL_ALLOCATOR = standin::REGINA_MEMORY;
#endif

std::string text(const RXSTRING &r)
{
    return r.strptr ? std::string(r.strptr, r.strlength) : std::string();
}

void *remember(void *buffer, standin::allocator by)
{
    if (buffer)
        handed_out[buffer] = by;
    return buffer;
}

/* Takes back a buffer through the release call of allocator `by`. */
void take_back(void *buffer, standin::allocator by)
{
    auto it = handed_out.find(buffer);
    ASSERT_NE(it, handed_out.end()) << "released a buffer never handed out";
    EXPECT_EQ(it->second, by) << "released through the wrong allocator";
    handed_out.erase(it);
    if (pool_buffers.erase(buffer))
        ++releases[by];
    free(buffer);
}

char *hand_over(const std::string &s)
{
    char *p = (char *)remember(malloc(s.size() ? s.size() : 1), POOL_ALLOCATOR);
    if (p) {
        memcpy(p, s.data(), s.size());
        pool_buffers.insert(p);
    }
    return p;
}

/* The interpreter's own memory fails in the same sequence as the
   library's when a test injects failures. */
bool interpreter_out_of_memory()
{
    return mem_inject_failure();
}

void fill_next(SHVBLOCK *b, const std::string &name, const std::string &value)
{
    b->shvname.strptr = hand_over(name);
    b->shvname.strlength = name.size();
    b->shvnamelen = name.size();
    b->shvvalue.strptr = hand_over(value);
    b->shvvalue.strlength = value.size();
    b->shvvaluelen = value.size();
}

void next_variable(SHVBLOCK *b)
{
    auto it = next_running ? vars.upper_bound(next_after) : vars.begin();
    next_running = true;
    if (it == vars.end()) {
        next_running = false;
        b->shvret = RXSHV_LVAR;
        return;
    }
    if (interpreter_out_of_memory()) {
        b->shvret = RXSHV_MEMFL;
        return;
    }
    next_after = it->first;
    fill_next(b, it->first, it->second);
    b->shvret = RXSHV_OK;
}

/* The value of a fetched variable: into the caller's buffer when it
   gave one (cut to its length), else into a pool buffer of its own. */
void give_value(SHVBLOCK *b, const std::string &value)
{
    if (!b->shvvalue.strptr) {
        b->shvvalue.strptr = hand_over(value);
        b->shvvalue.strlength = value.size();
        b->shvvaluelen = value.size();
        return;
    }
    size_t n = std::min<size_t>(value.size(), b->shvvaluelen);
    memcpy(b->shvvalue.strptr, value.data(), n);
    b->shvvalue.strlength = n;
    if (n < value.size())
        b->shvret |= RXSHV_TRUNC;
}

/* The tail of a symbolic name from byte from on: each part the value of
   the simple variable it names, or, unset or a constant, itself
   upper-cased. */
std::string substituted_tail(const std::string &symbolic, size_t from)
{
    std::string out;
    for (;;) {
        size_t end = symbolic.find('.', from);
        std::string part;
        for (char c : symbolic.substr(from, end == std::string::npos ? std::string::npos : end - from))
            part += (char)toupper((unsigned char)c);
        bool constant = part.empty() || (part[0] >= '0' && part[0] <= '9');
        auto it = constant ? vars.end() : vars.find(part);
        out += it == vars.end() ? part : it->second;
        if (end == std::string::npos)
            break;
        out += '.';
        from = end + 1;
    }
    return out;
}

/* A symbolic name as literal: the stem part upper-cased, then the
   substituted tail. A tail too long for the modelled buffer
   comes out empty; a tail that comes out empty names the compound with
   the empty tail. */
std::string literal_name(const std::string &symbolic)
{
    size_t dot = symbolic.find('.');
    std::string out;
    for (char c : symbolic.substr(0, dot == std::string::npos ? symbolic.size() : dot + 1))
        out += (char)toupper((unsigned char)c);
    if (dot == std::string::npos || dot + 1 == symbolic.size())
        return out;
    std::string tail = substituted_tail(symbolic, dot + 1);
    if (tail_mode != standin::TAIL_BUFFER_UNLIMITED && tail.size() > tail_room)
        tail.clear();
    return out + (tail.empty() ? standin::EMPTY_TAIL : tail);
}

/* A direct request with a tail longer than the modelled buffer makes it
   grow, when the model says so. */
void direct_tail(const std::string &name)
{
    size_t dot = name.find('.');
    if (tail_mode == standin::TAIL_BUFFER_GROWS && dot != std::string::npos)
        tail_room = std::max(tail_room, name.size() - dot - 1);
}

/* The stem "S." of a compound name, or "" for a simple name or a stem. */
std::string stem_of(const std::string &name)
{
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return "";
    return name.substr(0, dot + 1);
}

/* A stem set or dropped takes its compounds' drop marks with it. */
void forget_drops_under(const std::string &stem)
{
    auto from = dropped.lower_bound(stem);
    auto to = from;
    while (to != dropped.end() && to->compare(0, stem.size(), stem) == 0)
        ++to;
    dropped.erase(from, to);
}

/* What a fetch of name finds, and whether it found a value. */
std::string value_read(const std::string &name, bool *found)
{
    *found = true;
    auto it = vars.find(name);
    if (it != vars.end())
        return it->second;
    std::string stem = stem_of(name);
    auto s = stem.empty() ? vars.end() : vars.find(stem);
    if (s != vars.end() && !dropped.count(name))
        return s->second;
    *found = false;
    return name;
}

void carry_out(SHVBLOCK *b)
{
    if (b->shvcode == RXSHV_NEXTV) {
        next_variable(b);
        return;
    }
    next_running = false;
    std::string name = text(b->shvname);
    if (!standin::literal_name_ok(name)) {
        b->shvret = RXSHV_BADN;
        return;
    }
    int code = b->shvcode;
    if (code == RXSHV_SYSET || code == RXSHV_SYFET || code == RXSHV_SYDRO) {
        name = literal_name(name);
        code = code == RXSHV_SYSET ? RXSHV_SET
             : code == RXSHV_SYFET ? RXSHV_FETCH : RXSHV_DROPV;
    } else {
        direct_tail(name);
    }
    b->shvret = RXSHV_OK;
    if (code == RXSHV_DROPV) {
        if (name.back() == '.') {
            auto from = vars.lower_bound(name);
            auto to = from;
            while (to != vars.end() &&
                   to->first.compare(0, name.size(), name) == 0)
                ++to;
            vars.erase(from, to);
            forget_drops_under(name);
        } else {
            if (!vars.erase(name))
                b->shvret = RXSHV_NEWV; // as Regina says of a variable not set
            if (!stem_of(name).empty())
                dropped.insert(name);
        }
    } else if (code == RXSHV_SET) {
        if (!vars.count(name))
            b->shvret = RXSHV_NEWV;
        // As Regina does: a null value pointer sets nothing, yet succeeds.
        if (b->shvvalue.strptr) {
            vars[name] = text(b->shvvalue);
            dropped.erase(name);
            if (name.back() == '.')
                forget_drops_under(name);
        }
    } else if (code == RXSHV_FETCH) {
        bool found;
        std::string value = value_read(name, &found);
        if (!found)
            b->shvret = RXSHV_NEWV; // an unset variable's value is its name
        if (!b->shvvalue.strptr && interpreter_out_of_memory())
            b->shvret = RXSHV_MEMFL;
        else
            give_value(b, value);
    } else {
        b->shvret = RXSHV_BADF;
    }
}

} // namespace

namespace standin {

bool literal_name_ok(const std::string &name)
{
    if (name.empty() || name.find(' ') != std::string::npos)
        return false;
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        return true;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        unsigned char c = (unsigned char)name[i];
        bool symbol_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || (c && strchr(".!?_@#$", c));
        if (!symbol_char)
            return false;
    }
    return true;
}

void reset()
{
    GUARDED;
    vars.clear();
    dropped.clear();
    log.clear();
    scripted.clear();
    registrations.clear();
    entries.clear();
    next_running = false;
    next_after.clear();
    tail_mode = TAIL_BUFFER_UNLIMITED;
    tail_room = TAIL_BUFFER_START;
    refuse_from = 0;
    results_asked = 0;
}

std::map<std::string, std::string> &variables() { return vars; }

std::string reads(const std::string &name)
{
    GUARDED;
    bool found;
    return value_read(name, &found);
}
const std::vector<request> &requests() { return log; }
void script(const std::vector<scripted_reply> &replies)
{
    scripted.assign(replies.begin(), replies.end());
}
void tail_buffer(tail_buffer_mode mode)
{
    tail_mode = mode;
    tail_room = TAIL_BUFFER_START;
}
void refuse_results_from(long nth)
{
    refuse_from = nth;
    results_asked = 0;
}
const std::vector<std::string> &registered() { return registrations; }

RexxFunctionHandler *entry_of(const std::string &name)
{
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
}
long pool_buffers_out() { GUARDED; return (long)pool_buffers.size(); }
long pool_releases(allocator by) { return releases[by]; }
long results_out() { GUARDED; return (long)(handed_out.size() - pool_buffers.size()); }

allocator owner_of(const void *buffer)
{
    GUARDED;
    auto it = handed_out.find(const_cast<void *>(buffer));
    return it == handed_out.end() ? NOT_HANDED_OUT : it->second;
}

void free_result(char *buffer)
{
    GUARDED;
    take_back(buffer, owner_of(buffer));
}

/* A long-result buffer from allocator `by`, or NULL when refused. */
void *result_buffer(size_t n, allocator by)
{
    GUARDED;
    ++results_asked;
    if (refuse_from > 0 && results_asked >= refuse_from)
        return NULL;
    if (interpreter_out_of_memory())
        return NULL;
    return remember(malloc(n), by);
}

void release(void *buffer, allocator by)
{
    GUARDED;
    take_back(buffer, by);
}

} // namespace standin

APIRET APIENTRY RexxVariablePool(PSHVBLOCK b)
{
    GUARDED;
    log.push_back({b->shvcode, text(b->shvname), text(b->shvvalue),
                   b->shvvalue.strptr == NULL});
    if (!scripted.empty() && scripted.front().carry_out) {
        scripted.pop_front();
        carry_out(b);
    } else if (!scripted.empty()) {
        standin::scripted_reply r = scripted.front();
        scripted.pop_front();
        if (r.hand_over_buffers && b->shvcode == RXSHV_NEXTV)
            fill_next(b, "SCRIPTED.X", "scripted");
        b->shvret = r.shvret;
    } else {
        carry_out(b);
    }
    return b->shvret;
}

APIRET APIENTRY RexxRegisterFunctionExe(PCSZ name, RexxFunctionHandler *entry)
{
    GUARDED;
    registrations.push_back(name);
    entries[name] = entry;
    return 0;
}

APIRET APIENTRY RexxDeregisterFunction(PCSZ name)
{
    GUARDED;
    registrations.erase(
        std::remove(registrations.begin(), registrations.end(), name),
        registrations.end());
    entries.erase(name);
    return 0;
}

PVOID APIENTRY RexxAllocateMemory(ULONG n)
{
    return standin::result_buffer(n, standin::REGINA_MEMORY);
}

APIRET APIENTRY RexxFreeMemory(PVOID buffer)
{
    standin::release(buffer, standin::REGINA_MEMORY);
    return 0;
}
