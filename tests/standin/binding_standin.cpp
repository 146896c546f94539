/*
 * binding_standin.cpp - the scripted interpreter behind standin.h. A NEXTV
 * sequence walks the variables in name order and ends with RXSHV_LVAR; any
 * other request starts it again, as an SAA interpreter does. Names holding
 * a blank are invalid (RXSHV_BADN). Stem names are upper-cased by the C
 * library's toupper, as under Regina. Its own buffers come from the C heap,
 * not the library's seam, so injected failures hit only the library.
 */
#include "standin.h"

#include <algorithm>
#include <ctype.h>
#include <deque>
#include <stdlib.h>
#include <string.h>

namespace {

std::map<std::string, std::string> vars;
std::vector<standin::request> log;
std::deque<standin::scripted_reply> scripted;
std::vector<std::string> registrations;
std::string next_after; // NEXTV resumes after this name
bool next_running = false;
// Zero means no refusal; a positive n fails the nth result request and those after it.
long refuse_from = 0;
long results_asked = 0;
// reset() leaves both buffer counts alone, so a buffer still held is not forgotten when the
// variables are cleared.
long buffers_out = 0;
long results_out = 0;

std::string text(const RXSTRING &r)
{
    return r.strptr ? std::string(r.strptr, r.strlength) : std::string();
}

char *hand_over(const std::string &s)
{
    // An empty string still gets one byte, since malloc(0) may return NULL and would then look
    // like a failed allocation.
    char *p = (char *)malloc(s.size() ? s.size() : 1);
    if (p) {
        memcpy(p, s.data(), s.size());
        ++buffers_out;
    }
    return p;
}

void fill_next(SHVBLOCK *b, const std::string &name, const std::string &value)
{
    // Name and value are separate buffers, so one variable adds two to buffers_out and needs two
    // bind_release calls.
    b->shvname.strptr = hand_over(name);
    b->shvname.strlength = name.size();
    b->shvnamelen = name.size();
    b->shvvalue.strptr = hand_over(value);
    b->shvvalue.strlength = value.size();
    b->shvvaluelen = value.size();
}

void next_variable(SHVBLOCK *b)
{
    // Resuming by name instead of by iterator keeps the walk valid even if a test changes the map
    // between two requests.
    auto it = next_running ? vars.upper_bound(next_after) : vars.begin();
    next_running = true;
    if (it == vars.end()) {
        next_running = false;
        b->shvret = RXSHV_LVAR;
        return;
    }
    next_after = it->first;
    fill_next(b, it->first, it->second);
    b->shvret = RXSHV_OK;
}

} // namespace

namespace standin {

void reset()
{
    vars.clear();
    log.clear();
    scripted.clear();
    registrations.clear();
    next_running = false;
    refuse_from = 0;
    results_asked = 0;
}

std::map<std::string, std::string> &variables() { return vars; }
const std::vector<request> &requests() { return log; }
void script(const std::vector<scripted_reply> &replies)
{
    scripted.assign(replies.begin(), replies.end());
}
void refuse_results_from(long nth)
{
    refuse_from = nth;
    results_asked = 0;
}
long pool_buffers_out() { return buffers_out; }
const std::vector<std::string> &registered() { return registrations; }
long results_out() { return ::results_out; }
void free_result(char *buffer)
{
    // The :: picks the counter; inside this namespace the plain name is the function.
    --::results_out;
    free(buffer);
}

} // namespace standin

void bind_pool(SHVBLOCK *b)
{
    // Logged before any reply is filled in, so the entry shows what the caller sent. The last
    // field tells a null value from an empty one, which text() turns into the same string.
    log.push_back({b->shvcode, text(b->shvname), text(b->shvvalue),
                   b->shvvalue.strptr == NULL});
    if (!scripted.empty()) {
        standin::scripted_reply r = scripted.front();
        scripted.pop_front();
        // A scripted reply leaves the variables and the walk position untouched.
        if (r.hand_over_buffers && b->shvcode == RXSHV_NEXTV)
            fill_next(b, "SCRIPTED.X", "scripted");
        b->shvret = r.shvret;
        return;
    }
    if (b->shvcode == RXSHV_NEXTV) {
        next_variable(b);
        return;
    }
    next_running = false;
    std::string name = text(b->shvname);
    if (name.empty() || name.find(' ') != std::string::npos) {
        b->shvret = RXSHV_BADN;
        return;
    }
    b->shvret = RXSHV_OK;
    if (b->shvcode == RXSHV_DROPV) {
        // Names sharing a prefix sit together in the sorted map, so dropping "X." erases "X.",
        // "X.1" and "X.ABC" but stops before "XY.1".
        if (name.back() == '.') {
            auto from = vars.lower_bound(name);
            auto to = from;
            while (to != vars.end() && to->first.compare(0, name.size(), name) == 0)
                ++to;
            vars.erase(from, to);
        } else {
            vars.erase(name);
        }
    } else if (b->shvcode == RXSHV_SET) {
        // Tested before the assignment, because vars[name] creates the entry.
        if (!vars.count(name))
            b->shvret = RXSHV_NEWV;
        vars[name] = text(b->shvvalue);
    } else {
        b->shvret = RXSHV_BADF;
    }
}

void bind_register(const char *name, RexxFunctionHandler *)
{
    registrations.push_back(name);
}

void bind_deregister(const char *name)
{
    registrations.erase(
        std::remove(registrations.begin(), registrations.end(), name),
        registrations.end());
}

char *bind_result_buffer(unsigned long n)
{
    // Refused requests count too, so after refuse_results_from(2) the first succeeds and the
    // second and later ones return NULL.
    ++results_asked;
    if (refuse_from > 0 && results_asked >= refuse_from)
        return NULL;
    char *p = (char *)malloc(n);
    results_out += p != NULL;
    return p;
}

void bind_release(char *pool_buffer)
{
    --buffers_out;
    free(pool_buffer);
}

unsigned char bind_upper(unsigned char c)
{
    // The unsigned char parameter keeps bytes above 127 within the range toupper accepts.
    return (unsigned char)toupper(c);
}
