/*
 * frame.h - what the REXX functions share: their signature, return
 * codes, the entry wrapper that notes a refused call for arrerror, the one
 * argument check every function runs first (count, then handle, then a
 * required key, in that order, before anything is touched), and the
 * result shapes.
 */
#ifndef KOVANE_FRAME_H
#define KOVANE_FRAME_H

#include "binding.h"
#include "refusal.h"
#include "registry.h"
#include "table.h"

enum {
    RC_OK = 0,
    RC_NOMEM = 5,    /* memory for a table, entry or buffer ran out */
    RC_BADCALL = 22, /* wrong argument count, handle or missing key */
};

/* Refuses a call with 22, its cause noted for arrerror. */
inline ULONG refuse(unsigned cause, unsigned long number)
{
    refusal_cause(cause, number, NULL);
    return RC_BADCALL;
}

inline ULONG refuse_count(const struct call_shape *shape, ULONG given)
{
    refusal_cause(REFUSED_COUNT, given, shape);
    return RC_BADCALL;
}

/* Defines a REXX function: the external-function signature with C
   linkage, marked by `mark`, around the body that follows. The wrapper
   notes which function refused a call, and for a call that worked calls
   `on_success`: refusal_forget, which forgets an older refusal (a
   compare, and a store only when one is held), or refusal_keep. */
#define REXX_ENTRY(mark, name, on_success)                                   \
    static ULONG name##_body(rexx_name_arg, ULONG, PRXSTRING, rexx_queue_arg, \
                             PRXSTRING);                                     \
    extern "C" mark APIRET APIENTRY name(rexx_name_arg called_as, ULONG argc, \
                                         PRXSTRING argv,                     \
                                         rexx_queue_arg queue,               \
                                         PRXSTRING retstr)                   \
    {                                                                        \
        ULONG rc = name##_body(called_as, argc, argv, queue, retstr);        \
        if (rc != RC_OK)                                                     \
            refusal_note(#name, rc == RC_NOMEM);                             \
        else                                                                 \
            on_success();                                                    \
        return rc;                                                           \
    }                                                                        \
    static ULONG name##_body(rexx_name_arg called_as, ULONG argc,            \
                             PRXSTRING argv, rexx_queue_arg queue,           \
                             PRXSTRING retstr)

/* One of the 13 exported functions. */
#define REXX_FUNCTION(name) REXX_ENTRY(KOVANE_EXPORT, name, refusal_forget)
/* A function that arrloadfuncs registers by address but the library does
   not export. */
#define KOVANE_NOT_EXPORTED
#define REXX_INTERNAL_FUNCTION(name) REXX_ENTRY(KOVANE_NOT_EXPORTED, name, refusal_forget)
/* arrerror, which reads the record and so, working, leaves it as it is. */
#define REXX_RECORD_READER(name) REXX_ENTRY(KOVANE_NOT_EXPORTED, name, refusal_keep)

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

/* RC_OK, with *table set when the shape takes a handle, or RC_BADCALL
   with its cause noted. A handle is believed only when the registry knows
   it. Inline, so that
   each function's own constant shape leaves only the checks it needs. */
inline ULONG check_call(const call_shape &shape, ULONG argc,
                        const RXSTRING *argv, hash_table **table)
{
    if (argc < shape.min_args || argc > shape.max_args)
        return refuse_count(&shape, argc);
    if (shape.takes_handle) {
        if (argv[0].strlength != sizeof(uintptr_t) || !argv[0].strptr)
            return refuse(REFUSED_HANDLE_LENGTH, argv[0].strlength);
        *table = registry_find(read_handle(&argv[0]));
        if (!*table)
            return refuse(REFUSED_NOT_LIVE, 0);
    }
    if (shape.key_required && left_out(argv[1]))
        return refuse(REFUSED_KEY_LEFT_OUT, 0);
    return RC_OK;
}

void result_flag(PRXSTRING retstr, char flag);
/* Makes a new table live and writes its handle: true. False when the
   registry cannot take it, and the table is then deleted. */
bool result_new_array(PRXSTRING retstr, hash_table *table);
void result_empty(PRXSTRING retstr);
/* Writes n in decimal. */
void result_decimal(PRXSTRING retstr, size_t n);
/* Writes n in decimal at `to` (room for 20 digits) and returns how many
   digits that took; no terminator. */
ULONG put_decimal(char *to, size_t n);
/* Copies n stored bytes: into the supplied buffer up to 256 bytes, else
   into one from the interpreter. RC_NOMEM when that cannot be had. */
ULONG result_copy(PRXSTRING retstr, const RXSTRING *stored);

/* A descriptor over a pointer-size value (a walk position). */
RXSTRING pointer_bytes(void **slot);
void write_pointer(RXSTRING *value, const void *pointer);

#endif /* KOVANE_FRAME_H */
