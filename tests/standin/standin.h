/*
 * standin.h - the test binding: a scripted interpreter for the REXX layer.
 * It keeps a calling program's variables by literal name, answers DROPV,
 * SET and NEXTV as an SAA interpreter does, records every request, can be
 * told to answer the next requests with given reply flags, and can refuse
 * long-result buffers. It counts the pool and result buffers it hands out,
 * so tests can check that each one is given back.
 */
#ifndef KOVANE_TEST_STANDIN_H
#define KOVANE_TEST_STANDIN_H

#include "binding.h"

#include <map>
#include <string>
#include <vector>

namespace standin {

struct request {
    int code;
    std::string name;
    std::string value;
    bool value_null;
};

struct scripted_reply {
    unsigned char shvret;
    bool hand_over_buffers; // NEXTV: also pass a name and value buffer
};

/* Forgets variables, requests, scripts and registrations. */
void reset();

/* The calling program's variables, by literal name ("X." is the stem). */
std::map<std::string, std::string> &variables();
const std::vector<request> &requests();
/* The next pool requests are answered with these replies, in order,
   instead of being carried out. */
void script(const std::vector<scripted_reply> &replies);
/* From the nth long-result buffer on (1 = the next), none can be had;
   0 switches this off. */
void refuse_results_from(long nth);
/* Pool buffers handed over and not yet released. */
long pool_buffers_out();
const std::vector<std::string> &registered();
/* Long-result buffers handed out and not yet freed by free_result. */
long results_out();
void free_result(char *buffer);

} // namespace standin

#endif
