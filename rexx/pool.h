/*
 * pool.h - what the functions that write a stem share (arrtostem and
 * arrkeys): one variable-pool request with its reply cleared first, a
 * stored value as the pool must see it, and the stem argument made into
 * the stem's name, checked and dropped, and a second look at a variable
 * just set. Names are literal: the stem part is upper-cased by the
 * platform's rule, tails are never substituted.
 */
#ifndef KOVANE_POOL_H
#define KOVANE_POOL_H

#include "frame.h"

/* One request; the reply is in block->shvret. */
void pool_request(SHVBLOCK *block);

/* A stored value as the pool must see it: an empty value is kept with a
   null pointer, which would ask the pool to leave the variable unset, so
   it is sent with a pointer of its own. */
RXSTRING pool_value(const RXSTRING *stored);

/* RC_OK, or RC_BADCALL with the cause noted for an empty stem argument,
   which names no stem. */
ULONG check_stem_argument(const RXSTRING &stem);

/* Writes the stem's name at `to`, which has room for stem.strlength + 1
   bytes: the argument upper-cased, with a period appended when it does
   not end in one. Returns the name's length. */
ULONG put_stem_name(char *to, const RXSTRING &stem);

/* Makes block, all zero but for the name name[0..len), and drops the
   stem of that name with every variable under it. RC_OK, or RC_BADCALL
   with the cause noted when the interpreter refuses the name: nothing has
   been written then. */
ULONG drop_stem(SHVBLOCK *block, char *name, ULONG len);

/* Asks again for a variable, into a small buffer of its own; changes
   nothing in the pool. */
void look_again(const RXSTRING &name, UCHAR code);

#endif /* KOVANE_POOL_H */
