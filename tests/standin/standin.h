/*
 * standin.h - the test interpreter: a scripted stand-in for the SAA
 * functions a binding calls (variable pool, registration, Regina's memory
 * calls) and, for the OS/2 variant, the control program's DosAllocMem and
 * DosFreeMem, so that the real bindings run in tests. It keeps a calling
 * program's variables by literal name, answers DROPV, SET, FETCH, NEXTV and
 * the symbolic SYSET, SYFET and SYDRO as an SAA interpreter does (with
 * Regina's buffer for substituted tails, when told to), records every
 * request, can be told to answer the
 * next requests with given reply flags, and can refuse long-result
 * buffers. It remembers which allocator made every buffer it hands out, so
 * tests can tell which one a binding used and that each went back the
 * right way.
 */
#ifndef KOVANE_TEST_STANDIN_H
#define KOVANE_TEST_STANDIN_H

#include "binding.h"

#include <map>
#include <string>
#include <vector>

namespace standin {

enum allocator { NOT_HANDED_OUT, REGINA_MEMORY, OS2_MEMORY };

struct request {
    int code;
    std::string name;
    std::string value;
    bool value_null;
};

struct scripted_reply {
    unsigned char shvret;
    bool hand_over_buffers; // NEXTV: also pass a name and value buffer
    bool carry_out = false; // do the request as usual instead
};

/* Whether the pool takes name as a literal (or symbolic) variable name:
   no blank, and a tail of symbol characters only, as in Regina. */
bool literal_name_ok(const std::string &name);

/* The name under which the compound with the empty tail of stem S. is
   kept: S. and this. No literal name can reach it, as in Regina, where
   only a symbolic name whose tail comes out empty does. */
const char EMPTY_TAIL[] = "(empty tail)";

/* Regina's buffer for substituted tails: not modelled (any length is
   taken), or 256 bytes at first, a symbolic request with a longer tail
   naming the compound with the empty tail instead, and grown by a direct
   request with a longer tail, or never grown. */
enum tail_buffer_mode { TAIL_BUFFER_UNLIMITED, TAIL_BUFFER_GROWS, TAIL_BUFFER_FIXED };
const size_t TAIL_BUFFER_START = 256;
void tail_buffer(tail_buffer_mode mode);

/* Forgets variables, requests, scripts, registrations and the tail
   buffer model. */
void reset();

/* The calling program's variables, by literal name ("X." is the stem). */
std::map<std::string, std::string> &variables();
/* What REXX code reads for the variable of that literal name, by
   Regina's rule: its value when set; else, for a compound, the stem's
   value when the stem has one, unless the compound was dropped since the
   stem was last set or dropped, which makes it read its own name; else
   its name. A FETCH answers the same, with RXSHV_NEWV when it reads its
   name. */
std::string reads(const std::string &name);
const std::vector<request> &requests();
/* The next pool requests are answered with these replies, in order,
   instead of being carried out. */
void script(const std::vector<scripted_reply> &replies);
/* From the nth long-result buffer on (1 = the next), none can be had;
   0 switches this off. */
void refuse_results_from(long nth);
const std::vector<std::string> &registered();
/* The entry point registered under name, or null. */
RexxFunctionHandler *entry_of(const std::string &name);

/* Pool buffers handed over and not yet released, and releases made. */
long pool_buffers_out();
long pool_releases(allocator by);
/* Result buffers handed out and not yet freed by free_result. */
long results_out();
/* Which allocator made a buffer still handed out. */
allocator owner_of(const void *buffer);
/* The interpreter's own release of a result it has taken. */
void free_result(char *buffer);

} // namespace standin

#endif
