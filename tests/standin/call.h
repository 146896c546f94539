/*
 * call.h - calling the REXX functions as the interpreter does, for tests:
 * arguments given as byte strings or left out, a 256-byte result buffer,
 * long results handed back to the stand-in, and views of an array's
 * contents, default and walk position, reached from its handle through
 * the registry.
 */
#ifndef KOVANE_TEST_CALL_H
#define KOVANE_TEST_CALL_H

#include "functions.h"
#include "registry.h"
#include "standin.h"
#include "support/rx.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct arg {
    bool omitted;
    std::string bytes;
    arg(const char *s) : omitted(false), bytes(s) {}
    arg(const std::string &s) : omitted(false), bytes(s) {}
    static arg left_out()
    {
        arg a("");
        a.omitted = true;
        return a;
    }
};

struct outcome {
    ULONG rc;
    std::string result;
    bool touched; // the result descriptor was written
};

typedef APIRET APIENTRY rexx_function(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

inline outcome call(rexx_function *f, const std::vector<arg> &args)
{
    std::vector<RXSTRING> argv;
    for (const arg &a : args) {
        RXSTRING r;
        r.strlength = a.bytes.size();
        r.strptr = a.omitted ? nullptr : const_cast<char *>(a.bytes.data());
        argv.push_back(r);
    }
    char buffer[RXAUTOBUFLEN];
    memset(buffer, '?', sizeof buffer);
    RXSTRING ret;
    ret.strlength = RXAUTOBUFLEN;
    ret.strptr = buffer;
    outcome o;
    o.rc = f("CALLED", (ULONG)argv.size(), argv.empty() ? nullptr : argv.data(),
             "SESSION", &ret);
    o.touched = ret.strptr != buffer || ret.strlength != RXAUTOBUFLEN;
    if (o.rc == 0 && ret.strptr)
        o.result.assign(ret.strptr, ret.strlength);
    if (ret.strptr != buffer && ret.strptr)
        standin::free_result(ret.strptr);
    return o;
}

/* The live array a handle names, as the functions find it; NULL for
   any other string. */
inline hash_table *table_of(const std::string &handle)
{
    uintptr_t word = 0;
    if (handle.size() != sizeof word)
        return nullptr;
    memcpy(&word, handle.data(), sizeof word);
    return registry_find(word);
}

/* A new array, failing the test when none is made. */
inline std::string new_array(std::vector<arg> args = {})
{
    outcome o = call(arrnew, args);
    EXPECT_EQ(o.rc, 0u);
    EXPECT_EQ(o.result.size(), sizeof(void *));
    return o.result;
}

inline entries keys_of(const std::string &handle)
{
    return walk_all(table_of(handle));
}

/* "(none)" when the array has no default. */
inline std::string default_of(const std::string &handle)
{
    RXSTRING *d = side_get(table_of(handle), &KEY_DEFAULT);
    return d ? str(*d) : "(none)";
}

/* The key the walk position names, "(start)" for null, "(none)" when the
   array has no position yet. */
inline std::string position_of(const std::string &handle)
{
    RXSTRING *p = side_get(table_of(handle), &KEY_POSITION);
    if (!p)
        return "(none)";
    if (p->strlength != sizeof(void *))
        return "(bad length)";
    RXSTRING *at;
    memcpy(&at, p->strptr, sizeof at);
    return at ? str(*at) : "(start)";
}

#endif
