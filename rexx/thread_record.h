/*
 * thread_record.h - the record of why the calling thread's last refused
 * call was refused, kept where each thread has its own. Only plain words,
 * so that it fits the few words of thread-local memory OS/2 hands out,
 * and all zero in a thread that has had no call refused.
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

/* The calling thread's record; NULL only when the platform can give none
   (OS/2, once the process's thread-local memory is used up). */
refusal *thread_refusal(void);

#endif /* KOVANE_THREAD_RECORD_H */
