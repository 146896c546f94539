/*
 * frame.cpp - argument checks and result writing shared by every REXX
 * function. A handle is the table's address in native byte order, exactly
 * pointer-size long, and is believed only when the registry knows it.
 * Results of up to 256 bytes go in the interpreter's buffer; longer ones in
 * a buffer from the interpreter's allocator, which the interpreter frees.
 */
#include "frame.h"

#include "registry.h"

#include <string.h>

ULONG check_call(const call_shape &shape, ULONG argc, const RXSTRING *argv,
                 hash_table **table)
{
    if (argc < shape.min_args || argc > shape.max_args)
        return RC_BADCALL;
    if (shape.takes_handle) {
        if (argv[0].strlength != sizeof(void *) || !argv[0].strptr)
            return RC_BADCALL;
        void *address = read_pointer(&argv[0]);
        if (!registry_has(address))
            return RC_BADCALL;
        *table = (hash_table *)address;
    }
    if (shape.key_required && left_out(argv[1]))
        return RC_BADCALL;
    return RC_OK;
}

void result_flag(PRXSTRING retstr, char flag)
{
    retstr->strptr[0] = flag;
    retstr->strlength = 1;
}

void result_handle(PRXSTRING retstr, hash_table *table)
{
    write_pointer(retstr, table);
}

void result_empty(PRXSTRING retstr)
{
    retstr->strlength = 0;
}

ULONG result_copy(PRXSTRING retstr, const RXSTRING *stored)
{
    ULONG n = stored->strlength;
    if (n == 0) {
        retstr->strlength = 0;
        return RC_OK;
    }
    char *to = retstr->strptr;
    if (n > RXAUTOBUFLEN) {
        to = bind_result_buffer(n);
        if (!to)
            return RC_NOMEM;
    }
    memcpy(to, stored->strptr, n);
    retstr->strptr = to;
    retstr->strlength = n;
    return RC_OK;
}

RXSTRING pointer_bytes(void **slot)
{
    RXSTRING r;
    r.strlength = sizeof(void *);
    r.strptr = (char *)slot;
    return r;
}

void *read_pointer(const RXSTRING *value)
{
    void *p;
    memcpy(&p, value->strptr, sizeof p);
    return p;
}

void write_pointer(RXSTRING *value, const void *pointer)
{
    memcpy(value->strptr, &pointer, sizeof pointer);
    value->strlength = sizeof pointer;
}
