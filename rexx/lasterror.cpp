/*
 * lasterror.cpp - arrerror, which gives back the calling thread's refusal
 * record (refusal.h) as one line: the function's name, a colon and the
 * cause, or the empty string when the thread's most recent kovane call
 * worked or none was made. arrerror itself leaves the record as it is, so
 * that a handler may ask for it more than once. The text is made only
 * here, and only when asked for; the longest line is under 100 bytes, so
 * the supplied result buffer always holds it.
 */
#include "compat.h"

#include "frame.h"

#include "thread_record.h"

#include <string.h>

static char *put_text(char *to, const char *text)
{
    size_t n = strlen(text);
    memcpy(to, text, n);
    return to + n;
}

static char *put_number(char *to, unsigned long n)
{
    return to + put_decimal(to, n);
}

/* "3 arguments", "1 or 2 arguments", "at least 1 argument", ... */
static char *put_expected(char *to, const call_shape *shape)
{
    ULONG lo = shape->min_args, hi = shape->max_args;
    if (hi == 0)
        return put_text(to, "no arguments");
    if (hi == ANY_COUNT)
        to = put_number(put_text(to, "at least "), lo);
    else if (lo == hi)
        to = put_number(to, lo);
    else
        to = put_number(put_text(put_number(to, lo),
                                 hi == lo + 1 ? " or " : " to "),
                        hi);
    bool one = lo == 1 && (hi == 1 || hi == ANY_COUNT);
    return put_text(to, one ? " argument" : " arguments");
}

static char *put_cause(char *to, const refusal *r)
{
    switch (r->cause) {
    case REFUSED_COUNT:
        to = put_text(put_expected(to, r->shape), " expected, ");
        return put_text(put_number(to, r->number), " given");
    case REFUSED_HANDLE_LENGTH:
        to = put_number(put_text(to, "argument 1 is not an array handle ("),
                        r->number);
        to = put_number(put_text(to, " bytes, not "), sizeof(void *));
        return put_text(to, ")");
    case REFUSED_NOT_LIVE:
        return put_text(to, "argument 1 is not the handle of a live array");
    case REFUSED_KEY_LEFT_OUT:
        return put_text(to, "the key, argument 2, was left out");
    case REFUSED_NOMEM:
        return put_text(to, "out of memory");
    case REFUSED_STEM_EMPTY:
        return put_text(to, "the stem name is empty");
    case REFUSED_STEM_NAME:
        return put_text(to, "the interpreter refused the stem name");
    case REFUSED_ORDER:
        return put_text(to, "argument 3 is not W, A or D");
    case REFUSED_KEY_NAME:
        return put_text(to, "the interpreter could not take a key's name");
    case REFUSED_PUT_BACK:
        return put_text(to, "the interpreter could not put back a variable the call borrowed");
    default:
        return put_text(to, "the call was refused");
    }
}

static const call_shape ERROR_SHAPE = {0, 0, false, false};

REXX_RECORD_READER(arrerror)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(ERROR_SHAPE, argc, argv, NULL);
    if (rc)
        return rc;
    refusal r;
    thread_refusal_get(&r);
    if (!r.function) {
        result_empty(retstr);
        return RC_OK;
    }
    char *end = put_cause(put_text(put_text(retstr->strptr, r.function), ": "), &r);
    retstr->strlength = (ULONG)(end - retstr->strptr);
    return RC_OK;
}
