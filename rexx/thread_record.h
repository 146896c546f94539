/*
 * thread_record.h - the record of why the calling thread's last refused
 * call was refused, kept where each thread has its own. Only plain words,
 * so that it fits the few words of thread-local memory OS/2 hands out;
 * all zero in a thread whose last call was not refused. It is copied in and
 * out whole, so that the thread's own memory is only ever read and
 * written a word at a time.
 */
#ifndef KOVANE_THREAD_RECORD_H
#define KOVANE_THREAD_RECORD_H

struct call_shape;

struct refusal {
    const char *function;     /* NULL until a call of the thread is refused */
    const call_shape *shape;  /* the shape a wrong argument count broke */
    unsigned long number;     /* the count given, or the handle's length */
    unsigned long cause;      /* a REFUSED_ code of refusal.h, and a flag */
};

/* The calling thread's record; all zero when none has been kept, or when
   the platform can give none (OS/2, once the process's thread-local
   memory is used up). */
void thread_refusal_get(refusal *out);
/* Keeps *in as the calling thread's record; where the platform can give
   none, it is not kept. */
void thread_refusal_put(const refusal *in);
/* Makes the calling thread's record all zero again when it is not, and
   then only: a call that succeeds comes here, so a thread that keeps no
   refusal reads one word and writes nothing, and on OS/2 allocates
   nothing either. */
void thread_refusal_forget(void);

#endif /* KOVANE_THREAD_RECORD_H */
