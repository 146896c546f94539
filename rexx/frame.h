/*
 * frame.h - what the 13 REXX functions share: their signature, return
 * codes, the one argument check every function runs first (count, then
 * handle, then a required key, in that order, before anything is touched),
 * and the four result shapes.
 */
#ifndef KOVANE_FRAME_H
#define KOVANE_FRAME_H

#include "binding.h"
#include "registry.h"
#include "table.h"

enum {
    RC_OK = 0,
    RC_NOMEM = 5,    /* memory for a table, entry or buffer ran out */
    RC_BADCALL = 22, /* wrong argument count, handle or missing key */
};

/* The external-function signature, exported with C linkage. */
#define REXX_FUNCTION(name)                                                  \
    extern "C" KOVANE_EXPORT APIRET APIENTRY name(                           \
        rexx_name_arg called_as, ULONG argc, PRXSTRING argv,                 \
        rexx_queue_arg queue,                                                \
        PRXSTRING retstr)

/* What a function accepts. */
struct call_shape {
    ULONG min_args;
    ULONG max_args;
    bool takes_handle;  /* argument 1 is an array handle */
    bool key_required;  /* argument 2 must not be left out */
};

const ULONG ANY_COUNT = ~(ULONG)0;

/* True when the caller left the argument out. Only an argument below argc
   may be tested: one that was not passed has no descriptor to read. */
inline bool left_out(const RXSTRING &arg)
{
    return arg.strptr == NULL;
}

/* The pointer held in a pointer-size value's bytes. */
inline void *read_pointer(const RXSTRING *value)
{
    void *p;
    memcpy(&p, value->strptr, sizeof p);
    return p;
}

/* A handle argument's bytes as the word that registry.h describes. Only
   an argument of pointer size may be read. */
inline uintptr_t read_handle(const RXSTRING *value)
{
    uintptr_t h;
    memcpy(&h, value->strptr, sizeof h);
    return h;
}

/* RC_OK, with *table set when the shape takes a handle, or RC_BADCALL. A
   handle is believed only when the registry knows it. Inline, so that
   each function's own constant shape leaves only the checks it needs. */
inline ULONG check_call(const call_shape &shape, ULONG argc,
                        const RXSTRING *argv, hash_table **table)
{
    if (argc < shape.min_args || argc > shape.max_args)
        return RC_BADCALL;
    if (shape.takes_handle) {
        if (argv[0].strlength != sizeof(uintptr_t) || !argv[0].strptr)
            return RC_BADCALL;
        *table = registry_find(read_handle(&argv[0]));
        if (!*table)
            return RC_BADCALL;
    }
    if (shape.key_required && left_out(argv[1]))
        return RC_BADCALL;
    return RC_OK;
}

void result_flag(PRXSTRING retstr, char flag);
/* Makes a new table live and writes its handle: true. False when the
   registry cannot take it, and the table is then deleted. */
bool result_new_array(PRXSTRING retstr, hash_table *table);
void result_empty(PRXSTRING retstr);
/* Copies n stored bytes: into the supplied buffer up to 256 bytes, else
   into one from the interpreter. RC_NOMEM when that cannot be had. */
ULONG result_copy(PRXSTRING retstr, const RXSTRING *stored);

/* A descriptor over a pointer-size value (a walk position). */
RXSTRING pointer_bytes(void **slot);
void write_pointer(RXSTRING *value, const void *pointer);

#endif /* KOVANE_FRAME_H */
