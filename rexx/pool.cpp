/*
 * pool.cpp - the variable-pool requests and stem names that arrtostem and
 * arrkeys share (pool.h), and the second look that both halves of
 * arrtostem take at a variable they set. Nothing here allocates or keeps
 * state.
 */
#include "compat.h"

#include "pool.h"

#include <string.h>

void pool_request(SHVBLOCK *block)
{
    // write_list sends one block for every key, so bits left from the previous reply must not be
    // taken for this one's.
    block->shvret = 0;
    bind_pool(block);
}

RXSTRING pool_value(const RXSTRING *stored)
{
    // Static, so the pointer still holds after the return; the length stays 0.
    static char nothing[1];
    RXSTRING v = *stored;
    if (!v.strptr)
        v.strptr = nothing;
    return v;
}

ULONG check_stem_argument(const RXSTRING &stem)
{
    if (stem.strlength == 0)
        return refuse(REFUSED_STEM_EMPTY, 0);
    return RC_OK;
}

ULONG put_stem_name(char *to, const RXSTRING &stem)
{
    ULONG n = stem.strlength;
    for (ULONG i = 0; i < n; ++i)
        to[i] = (char)bind_upper((unsigned char)stem.strptr[i]);
    // Needs n > 0, which arrkeys ensures through check_stem_argument; "ab" gives "AB." and 3.
    if (to[n - 1] != '.')
        to[n++] = '.';
    return n;
}

ULONG drop_stem(SHVBLOCK *block, char *name, ULONG len)
{
    // Also clears the link to a next block, so each request is this block alone.
    memset(block, 0, sizeof *block);
    block->shvname.strptr = name;
    block->shvname.strlength = len;
    block->shvcode = RXSHV_DROPV;
    pool_request(block);
    // Other reply bits do not fail the drop.
    if (block->shvret & RXSHV_BADN)
        return refuse(REFUSED_STEM_NAME, 0);
    return RC_OK;
}

/* Asks again for the variable just set (arrtostem, both ways). Regina 3.6 rebuilds a stem's
   whole tail table whenever its pool lookups have passed over more than
   two entries each on average, and it hashes a tail's digits by their
   value, so that "a.b.10" and "205" share a hash that no rebuild parts:
   mixed with numbers, such tails had it rebuild on nearly every new one.
   A second lookup of a tail finds it at once and keeps the average down.
   Small numbers hash apart, so until the first other key the lookups are
   left out. Only the reply's buffer changes; the variable is
   untouched. */
void look_again(const RXSTRING &name, UCHAR code)
{
    char scratch[8];
    SHVBLOCK peek;
    memset(&peek, 0, sizeof peek);
    peek.shvname = name;
    peek.shvcode = code;
    peek.shvvalue.strptr = scratch;
    peek.shvvaluelen = sizeof scratch;
    pool_request(&peek);
}
