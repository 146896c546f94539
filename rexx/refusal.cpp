/*
 * refusal.cpp - keeping the cause of a refused call in the calling
 * thread's record, below the calling frame: it knows the frame's shapes
 * only by address and calls nothing of it. A cause is named first and the
 * function's name added when the call returns (frame.h), so a cause is
 * marked fresh until then: a 22 whose cause nobody named is then told as
 * such rather than under the cause of an older refusal. A call that
 * succeeds forgets the record (thread_record.h), so the record always
 * describes the thread's most recent call. arrerror (lasterror.cpp) turns
 * it into text.
 */
#include "compat.h"

#include "refusal.h"

#include "thread_record.h"

/* Set in a record's cause from the naming of a cause until the wrapper
   adds the function. */
const unsigned long CAUSE_FRESH = 0x100;

void refusal_cause(unsigned cause, unsigned long number,
                   const call_shape *shape)
{
    refusal r;
    thread_refusal_get(&r);
    r.cause = cause | CAUSE_FRESH;
    r.number = number;
    r.shape = shape;
    thread_refusal_put(&r);
}

void refusal_note(const char *function, bool out_of_memory)
{
    refusal r;
    thread_refusal_get(&r);
    bool told = r.cause == (REFUSED_KEY_NAME | CAUSE_FRESH) ||
                r.cause == (REFUSED_PUT_BACK | CAUSE_FRESH);
    if (out_of_memory && !told)
        r.cause = REFUSED_NOMEM;
    else if (!(r.cause & CAUSE_FRESH))
        r.cause = REFUSED_UNKNOWN;
    r.cause &= ~CAUSE_FRESH;
    r.function = function;
    thread_refusal_put(&r);
}
