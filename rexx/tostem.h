/*
 * tostem.h - what arrtostem's two halves share: the state of one call
 * (stem.cpp writes keys by literal name, heldtail.cpp writes those the
 * pool refuses with their tail held in a variable) and the calls of the
 * held-tail half, which sits below the other and calls nothing of it. A
 * stem_writer lives for one call; when the call returns, every variable
 * of the caller's it borrowed has been put back and every buffer it held
 * given back.
 */
#ifndef KOVANE_TOSTEM_H
#define KOVANE_TOSTEM_H

#include "compat.h"

#include "pool.h"

/* A variable of the caller's that arrtostem uses for a while and puts
   back: whether it was taken, whether it had a value, and that value, in
   a buffer the pool handed over. */
struct borrowed {
    bool taken;
    bool had_value;
    RXSTRING saved;
};

/* One arrtostem call: the name buffer holds the stem name, then one key.
   symbolic, once made, is the stem's first name part, its period and the
   holder's name. */
struct stem_writer {
    SHVBLOCK block;
    char *buffer;
    ULONG stem_len;
    ULONG room;
    ULONG tail_at; // the held tail starts after the name's first period
    char *symbolic;
    ULONG symbolic_len;
    borrowed holder;     // the variable that holds a tail
    borrowed empty_tail; // the compound of symbolic's stem with an empty tail
    ULONG tail_room;     // the longest held tail the pool is known to take
    bool mixed; // a key other than a small number has been written
    bool lost;  // a key's value did not reach its variable
};

/* Writes the key now in the name buffer, which the pool refused as a
   literal name, with its tail held in a variable: 0, or the call's
   code. A key that did not reach its variable sets w->lost. */
ULONG write_held(stem_writer *w, const RXSTRING &value);
/* Puts back every variable write_held borrowed: 0, or RC_NOMEM when the
   interpreter could not put one back (one that would then have to go
   through a name that no longer means it is left as it is). */
ULONG stop_holding(stem_writer *w);

#endif /* KOVANE_TOSTEM_H */
