/*
 * heldtail.cpp - arrtostem's way to write a key that the pool refuses as
 * part of a literal name (a blank, a quote, a byte from 80x up): the tail
 * is held in the simple variable KOVANE_TAIL and the value set through
 * the symbolic name "STEM.KOVANE_TAIL". KOVANE_TAIL is the caller's own,
 * so it is saved before first use and put back (or dropped, if it was
 * unset) when the call ends. A put-back the interpreter refuses fails the
 * call with 5; the compound with the empty tail is put back through
 * KOVANE_TAIL, so it is left alone when KOVANE_TAIL cannot be emptied
 * first, rather than set into the last held key's variable.
 *
 * Regina builds a substituted tail in a buffer that holds 256 bytes at
 * first and ignores a failure to make it larger: a symbolic request whose
 * tail is longer than the buffer sets the compound with the empty tail
 * instead, and reports success. Only REXX code or a direct request with a
 * tail that long makes the buffer grow, so before a longer held tail a
 * direct fetch of the stem name followed by that many filler bytes is
 * made. Every long held tail is then checked: the compound with the empty
 * tail is dropped, and had it been set, the value went astray, the key is
 * counted lost and the call fails once every other key is written. That
 * compound is arrtostem's for the call: what it read before the first
 * long held tail is saved and put back at the end. For a stem name such
 * as "x.y", whose held tails start "Y.", that is the caller's X. with
 * the empty tail; for a stem S., dropped at the start, it is the array's
 * default, which every unset tail reads, since in Regina a compound once
 * dropped reads its own name even when the stem has a value.
 */
#include "compat.h"

#include "tostem.h"

#include "alloc.h"

#include <string.h>

/* The simple variable that holds a tail the pool refuses as a literal
   name. */
static const char HOLDER[] = "KOVANE_TAIL";
enum { HOLDER_LEN = sizeof HOLDER - 1 };

/* The longest substituted tail Regina takes before a longer one has been
   used in the thread. */
enum { POOL_TAIL_ROOM = 256 };

/* One request on the variable of that name, in a block of its own; its
   reply, and the block when out is not NULL. */
static UCHAR named_request(const char *name, ULONG len, UCHAR code,
                           const RXSTRING *value, SHVBLOCK *out)
{
    SHVBLOCK b;
    memset(&b, 0, sizeof b);
    b.shvname.strptr = (char *)name;
    b.shvname.strlength = len;
    b.shvcode = code;
    if (value)
        b.shvvalue = *value;
    pool_request(&b);
    if (out)
        *out = b;
    return b.shvret;
}

/* Fetches v's value, with the pool handing over a buffer for it; the
   reply. v is taken unless the fetch failed. */
static UCHAR borrow(borrowed *v, const char *name, ULONG len, UCHAR code)
{
    SHVBLOCK got;
    RXSTRING ask = {0, NULL};
    UCHAR r = named_request(name, len, code, &ask, &got);
    v->had_value = !(r & (RXSHV_NEWV | RXSHV_MEMFL | RXSHV_BADN));
    v->saved = got.shvvalue;
    if (!v->had_value && v->saved.strptr) {
        bind_release(v->saved.strptr);
        v->saved.strptr = NULL;
    }
    v->taken = !(r & (RXSHV_MEMFL | RXSHV_BADN));
    return r;
}

/* Lets go of v without putting it back, giving its saved value's buffer
   back to the pool. */
static void let_go(borrowed *v)
{
    if (v->taken && v->had_value && v->saved.strptr)
        bind_release(v->saved.strptr);
    v->taken = false;
}

/* Sets v back to the value it had; one that had none is dropped when
   drop_unset, and else is known to be unset already. RC_NOMEM when the
   interpreter could not do it. */
static ULONG give_back(borrowed *v, const char *name, ULONG len,
                       UCHAR set, bool drop_unset)
{
    if (!v->taken)
        return RC_OK;
    UCHAR r = RXSHV_OK;
    if (v->had_value) {
        RXSTRING back = pool_value(&v->saved);
        r = named_request(name, len, set, &back, NULL);
    } else if (drop_unset) {
        r = named_request(name, len, RXSHV_DROPV, NULL, NULL);
    }
    let_go(v);
    return r & RXSHV_MEMFL ? (ULONG)RC_NOMEM : (ULONG)RC_OK;
}

/* Puts a tail into HOLDER; the reply. */
static UCHAR hold(const RXSTRING &tail)
{
    RXSTRING v = pool_value(&tail);
    return named_request(HOLDER, HOLDER_LEN, RXSHV_SET, &v, NULL);
}

static UCHAR hold_nothing()
{
    RXSTRING none = {0, NULL};
    return hold(none);
}

/* Makes the symbolic name and saves the caller's HOLDER. */
static ULONG start_holding(stem_writer *w)
{
    ULONG part = w->tail_at;
    w->symbolic = (char *)mem_alloc(part + HOLDER_LEN);
    if (!w->symbolic)
        return RC_NOMEM;
    memcpy(w->symbolic, w->buffer, part);
    memcpy(w->symbolic + part, HOLDER, HOLDER_LEN);
    w->symbolic_len = part + HOLDER_LEN;
    w->tail_room = POOL_TAIL_ROOM;
    UCHAR r = borrow(&w->holder, HOLDER, HOLDER_LEN, RXSHV_FETCH);
    if (r & (RXSHV_MEMFL | RXSHV_BADN)) {
        mem_free(w->symbolic);
        w->symbolic = NULL;
        return r & RXSHV_MEMFL ? RC_NOMEM : RC_BADCALL;
    }
    return RC_OK;
}

ULONG stop_holding(stem_writer *w)
{
    if (!w->symbolic)
        return RC_OK;
    ULONG rc = RC_OK;
    // The compound with the empty tail is put back through HOLDER; while
    // HOLDER still holds a key's tail, that would overwrite the key.
    if (w->empty_tail.taken && w->empty_tail.had_value &&
        (hold_nothing() & RXSHV_MEMFL)) {
        let_go(&w->empty_tail);
        rc = RC_NOMEM;
    }
    ULONG back = give_back(&w->empty_tail, w->symbolic, w->symbolic_len,
                           RXSHV_SYSET, false);
    rc = rc ? rc : back;
    back = give_back(&w->holder, HOLDER, HOLDER_LEN, RXSHV_SET, true);
    rc = rc ? rc : back;
    mem_free(w->symbolic);
    w->symbolic = NULL;
    return rc;
}

/* Before the first long held tail: saves what the compound with the
   empty tail reads (the caller's, or the stem's default), and drops it. */
static ULONG take_empty_tail(stem_writer *w)
{
    if (w->empty_tail.taken)
        return RC_OK;
    if (hold_nothing() & RXSHV_MEMFL)
        return RC_NOMEM;
    UCHAR r = borrow(&w->empty_tail, w->symbolic, w->symbolic_len, RXSHV_SYFET);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (r & RXSHV_BADN)
        return refuse(REFUSED_STEM_NAME, 0);
    if (w->empty_tail.had_value)
        named_request(w->symbolic, w->symbolic_len, RXSHV_SYDRO, NULL, NULL);
    return RC_OK;
}

/* Makes Regina's substitution buffer take a held tail of n bytes: a
   direct fetch of the stem name and filler in place of the key, whose
   bytes are in HOLDER by now, has a tail of n bytes too. */
static void make_tail_room(stem_writer *w, ULONG n)
{
    ULONG k = w->block.shvname.strlength - w->stem_len;
    memset(w->buffer + w->stem_len, 'X', k);
    RXSTRING name;
    name.strptr = w->buffer;
    name.strlength = w->stem_len + k;
    look_again(name, RXSHV_FETCH);
    w->tail_room = n;
}

/* Whether the value just set reached its own tail: gone astray, it would
   stand in the compound with the empty tail, which nothing else sets
   during the call. Dropping that compound tells, and takes the stray
   value away. */
static ULONG check_landed(stem_writer *w)
{
    if (hold_nothing() & RXSHV_MEMFL)
        return RC_NOMEM;
    UCHAR r = named_request(w->symbolic, w->symbolic_len, RXSHV_SYDRO, NULL, NULL);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (!(r & RXSHV_NEWV))
        w->lost = true;
    return RC_OK;
}

ULONG write_held(stem_writer *w, const RXSTRING &value)
{
    ULONG rc = w->symbolic ? (ULONG)RC_OK : start_holding(w);
    RXSTRING tail;
    tail.strptr = w->buffer + w->tail_at;
    tail.strlength = w->block.shvname.strlength - w->tail_at;
    bool long_tail = tail.strlength > POOL_TAIL_ROOM;
    if (!rc && long_tail)
        rc = take_empty_tail(w);
    if (rc)
        return rc;
    if (hold(tail) & RXSHV_MEMFL)
        return RC_NOMEM;
    if (tail.strlength > w->tail_room)
        make_tail_room(w, tail.strlength);
    SHVBLOCK b;
    UCHAR r = named_request(w->symbolic, w->symbolic_len, RXSHV_SYSET, &value, &b);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (r & RXSHV_BADN) // the stem's name holds no tail at all
        return refuse(REFUSED_STEM_NAME, 0);
    w->mixed = true;
    look_again(b.shvname, RXSHV_SYFET);
    return long_tail ? check_landed(w) : (ULONG)RC_OK;
}
