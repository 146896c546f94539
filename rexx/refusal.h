/*
 * refusal.h - why a REXX function refused a call, kept for arrerror. The
 * shared checks and every other place that refuses a call with 22 name
 * the cause as they return; the entry wrapper of frame.h then adds the
 * function's name for every non-zero return, and makes a 5 "out of
 * memory" unless arrtostem named REFUSED_KEY_NAME for it (a key it could
 * not write under its own name) or REFUSED_PUT_BACK (a variable of the
 * caller's it could not put back). The record is the calling thread's own
 * (thread_record.h), written when a call is refused and forgotten when
 * one succeeds, so that it tells of the thread's most recent call. The
 * text is made only when arrerror (lasterror.cpp) asks for it.
 */
#ifndef KOVANE_REFUSAL_H
#define KOVANE_REFUSAL_H

#include "binding.h"
#include "thread_record.h"

struct call_shape;

enum {
    REFUSED_UNKNOWN = 0,   /* a 22 whose cause nothing named */
    REFUSED_COUNT,         /* argument count outside the shape */
    REFUSED_HANDLE_LENGTH, /* argument 1 is not pointer-size long */
    REFUSED_NOT_LIVE,      /* argument 1 names no live array */
    REFUSED_KEY_LEFT_OUT,  /* a required key was left out */
    REFUSED_NOMEM,         /* memory ran out */
    REFUSED_STEM_EMPTY,    /* the stem argument is empty */
    REFUSED_STEM_NAME,     /* the interpreter refused the stem's name */
    REFUSED_ORDER,         /* arrkeys: no such order */
    REFUSED_KEY_NAME,      /* arrtostem, with 5: a key missed its variable */
    REFUSED_PUT_BACK       /* arrtostem, with 5: a borrowed variable stayed */
};

/* Names the cause of a refusal with 22 (refuse and refuse_count in
   frame.h call it): number is the count given for REFUSED_COUNT, with the
   shape it broke, and the handle's length for REFUSED_HANDLE_LENGTH. */
void refusal_cause(unsigned cause, unsigned long number,
                   const call_shape *shape);
/* The entry wrapper's part: function refused its call, with 5 when
   out_of_memory, else with 22. */
void refusal_note(const char *function, bool out_of_memory);
/* The entry wrapper's part for a call that worked: no older refusal is
   left behind it. */
inline void refusal_forget(void)
{
    thread_refusal_forget();
}
/* The same for arrerror, which reads the record and so leaves it. */
inline void refusal_keep(void)
{
}

#endif /* KOVANE_REFUSAL_H */
