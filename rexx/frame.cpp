/*
 * frame.cpp - result writing shared by every REXX function (the argument
 * check is inline in frame.h). A handle is the word of registry.h in
 * native byte order, exactly pointer-size long. Results of up to 256 bytes go in
 * the interpreter's buffer; longer ones in a buffer from the interpreter's
 * allocator, which the interpreter frees.
 */
#include "compat.h"

#include "frame.h"

#include <string.h>

void result_flag(PRXSTRING retstr, char flag)
{
    retstr->strptr[0] = flag;
    retstr->strlength = 1;
}

bool result_new_array(PRXSTRING retstr, hash_table *table)
{
    uintptr_t handle = registry_add(table);
    if (!handle) {
        kovane_delete(table);
        return false;
    }
    memcpy(retstr->strptr, &handle, sizeof handle);
    retstr->strlength = sizeof handle;
    return true;
}

ULONG put_decimal(char *to, size_t n)
{
    char digits[24];
    ULONG len = 0;
    do {
        digits[len++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    for (ULONG i = 0; i < len; ++i)
        to[i] = digits[len - 1 - i];
    return len;
}

void result_decimal(PRXSTRING retstr, size_t n)
{
    retstr->strlength = put_decimal(retstr->strptr, n);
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
    copy_bytes(to, stored->strptr, n);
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

void write_pointer(RXSTRING *value, const void *pointer)
{
    memcpy(value->strptr, &pointer, sizeof pointer);
    value->strlength = sizeof pointer;
}
