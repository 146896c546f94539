/*
 * stem.cpp - arrtostem and arrfromstem, the exchange between an array and
 * a stem variable of the calling program, one variable-pool request per
 * variable. arrtostem names each variable literally, so tails are never
 * substituted; a key the pool refuses as a literal name (a blank, a quote,
 * a byte from 80x up) is written symbolically instead, its tail held in
 * the simple variable KOVANE_TAIL, which is the caller's own and is put
 * back as it was (or dropped, if it was unset) before the call returns.
 * Only the empty key is passed over: it would name the stem itself.
 * arrtostem builds every name in one scratch buffer that grows only for a
 * long key; arrfromstem holds at most one name and value from the pool at
 * a time and gives each pair back before asking for the next. When either
 * returns, the scratch buffers and every pool buffer have been given
 * back, and a failed arrfromstem has deleted the array it was building. A
 * failed arrtostem undoes nothing but KOVANE_TAIL: when memory runs out
 * part way, the stem stays dropped and the variables already set stay
 * set. Should the interpreter longjmp out of a pool request instead of
 * returning, the scratch buffers of arrtostem (and KOVANE_TAIL's saved
 * value), or the array arrfromstem was building, are lost with it.
 */
#include "compat.h"

#include "frame.h"

#include "alloc.h"
#include "pool.h"
#include "registry.h"

#include <string.h>
#ifdef _WIN32
#define strncasecmp _strnicmp
#else
#include <strings.h>
#endif

static const call_shape TOSTEM_SHAPE = {2, 2, true, false};
static const call_shape FROMSTEM_SHAPE = {1, 1, false, false};

/* Room for keys after the stem name in the first scratch buffer. */
enum { KEY_ROOM = 1000 };

/* Pool replies that mean a request was not carried out. */
const unsigned char POOL_FAILED =
    RXSHV_TRUNC | RXSHV_BADN | RXSHV_MEMFL | RXSHV_BADF;

/* The simple variable that holds a tail the pool refuses as a literal
   name. It is the caller's variable: arrtostem saves it before first use
   and puts it back before it returns. */
static const char HOLDER[] = "KOVANE_TAIL";
enum { HOLDER_LEN = sizeof HOLDER - 1 };

/* One arrtostem call: the name buffer holds the stem name, then one key.
   symbolic, once made, is the stem's first name part, its period and
   HOLDER; from then on the caller's value of HOLDER is in saved (or
   had_value is false) until put back. */
struct stem_writer {
    SHVBLOCK block;
    char *buffer;
    ULONG stem_len;
    ULONG room;
    ULONG tail_at; // the held tail starts after the name's first period
    char *symbolic;
    ULONG symbolic_len;
    RXSTRING saved;
    bool had_value;
    bool mixed; // a key other than a small number has been written
};

/* Asks again for the variable just set. Regina 3.6 rebuilds a stem's
   whole tail table whenever its pool lookups have passed over more than
   two entries each on average, and it hashes a tail's digits by their
   value, so that "a.b.10" and "205" share a hash that no rebuild parts:
   mixed with numbers, such tails had it rebuild on nearly every new one.
   A second lookup of a tail finds it at once and keeps the average down.
   Small numbers hash apart, so until the first other key the lookups are
   left out. Only the reply's buffer changes; the variable is
   untouched. */
static void look_again(const RXSTRING &name, UCHAR code)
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

/* A whole number below 10^9 written without leading zeros: such tails
   are the ones whose hashes never meet ("07" meets "7", and longer
   numbers meet once their value wraps). */
static bool small_number(const RXSTRING &key)
{
    ULONG n = key.strlength;
    if (n == 0 || n > 9 || (key.strptr[0] == '0' && n > 1))
        return false;
    for (ULONG i = 0; i < n; ++i)
        if (key.strptr[i] < '0' || key.strptr[i] > '9')
            return false;
    return true;
}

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

/* One request on HOLDER by literal name. */
static UCHAR holder_request(UCHAR code, const RXSTRING *value, SHVBLOCK *out)
{
    return named_request(HOLDER, HOLDER_LEN, code, value, out);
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
    SHVBLOCK got;
    RXSTRING ask = {0, NULL}; // the pool hands over a buffer of its own
    UCHAR r = holder_request(RXSHV_FETCH, &ask, &got);
    w->had_value = !(r & (RXSHV_NEWV | RXSHV_MEMFL | RXSHV_BADN));
    w->saved = got.shvvalue;
    if (!w->had_value && w->saved.strptr) {
        bind_release(w->saved.strptr);
        w->saved.strptr = NULL;
    }
    if (r & (RXSHV_MEMFL | RXSHV_BADN)) {
        mem_free(w->symbolic);
        w->symbolic = NULL;
        return r & RXSHV_MEMFL ? RC_NOMEM : RC_BADCALL;
    }
    return RC_OK;
}

/* Puts the caller's HOLDER back as it was, set or unset. */
static void stop_holding(stem_writer *w)
{
    if (!w->symbolic)
        return;
    if (w->had_value) {
        RXSTRING back = pool_value(&w->saved);
        holder_request(RXSHV_SET, &back, NULL);
        if (w->saved.strptr)
            bind_release(w->saved.strptr);
    } else {
        holder_request(RXSHV_DROPV, NULL, NULL);
    }
    mem_free(w->symbolic);
    w->symbolic = NULL;
}

/* Writes the key now in the name buffer with its tail held in HOLDER. */
static ULONG write_held(stem_writer *w, const RXSTRING &value)
{
    if (!w->symbolic) {
        ULONG rc = start_holding(w);
        if (rc)
            return rc;
    }
    RXSTRING tail;
    tail.strptr = w->buffer + w->tail_at;
    tail.strlength = w->block.shvname.strlength - w->tail_at;
    if (holder_request(RXSHV_SET, &tail, NULL) & RXSHV_MEMFL)
        return RC_NOMEM;
    SHVBLOCK b;
    UCHAR r = named_request(w->symbolic, w->symbolic_len, RXSHV_SYSET, &value, &b);
    if (r & RXSHV_MEMFL)
        return RC_NOMEM;
    if (r & RXSHV_BADN) // the stem's name holds no tail at all
        return refuse(REFUSED_STEM_NAME, 0);
    w->mixed = true;
    look_again(b.shvname, RXSHV_SYFET);
    return RC_OK;
}

/* Sets one key: by literal name, or, when the pool refuses the name, with
   the tail held in a variable. */
static ULONG write_key(stem_writer *w, const RXSTRING *key, const RXSTRING *value)
{
    ULONG k = key->strlength;
    if (k > w->room) {
        char *grown = (char *)mem_realloc(w->buffer, w->stem_len + k);
        if (!grown)
            return RC_NOMEM;
        w->buffer = grown;
        w->room = k;
    }
    memcpy(w->buffer + w->stem_len, key->strptr, k);
    SHVBLOCK &block = w->block;
    block.shvname.strptr = w->buffer;
    block.shvname.strlength = w->stem_len + k;
    block.shvvalue = pool_value(value);
    pool_request(&block);
    if (block.shvret & RXSHV_MEMFL)
        return RC_NOMEM;
    if (block.shvret & RXSHV_BADN)
        return write_held(w, block.shvvalue);
    w->mixed = w->mixed || !small_number(*key);
    if (w->mixed)
        look_again(block.shvname, RXSHV_FETCH);
    return RC_OK;
}

/* Writes every key of the array under the stem in w->buffer. */
static ULONG write_stem(hash_table *table, stem_writer *w)
{
    SHVBLOCK &block = w->block;
    ULONG rc = drop_stem(&block, w->buffer, w->stem_len);
    if (rc)
        return rc;

    block.shvcode = RXSHV_SET;
    const RXSTRING *dflt = side_get(table, &KEY_DEFAULT);
    if (dflt) {
        block.shvvalue = pool_value(dflt);
        pool_request(&block);
        if (block.shvret & RXSHV_MEMFL)
            return RC_NOMEM;
    }
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; table_step(table, cur, &key, &value);
         cur = key) {
        // The empty key would name the stem itself: setting it would
        // replace the default and reset every tail written before it.
        if (key->strlength == 0)
            continue;
        rc = write_key(w, key, value);
        if (rc)
            return rc;
    }
    return RC_OK;
}

REXX_FUNCTION(arrtostem)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(TOSTEM_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    const RXSTRING &stem = argv[1];
    rc = check_stem_argument(stem);
    if (rc)
        return rc;
    stem_writer w;
    memset(&w, 0, sizeof w);
    w.buffer = (char *)mem_alloc(stem.strlength + KEY_ROOM);
    if (!w.buffer)
        return RC_NOMEM;
    w.stem_len = put_stem_name(w.buffer, stem);
    w.room = KEY_ROOM - (w.stem_len - stem.strlength);
    const char *dot = (const char *)memchr(w.buffer, '.', w.stem_len);
    w.tail_at = (ULONG)(dot - w.buffer) + 1;
    rc = write_stem(table, &w);
    stop_holding(&w);
    mem_free(w.buffer);
    if (rc == RC_OK)
        result_flag(retstr, '0');
    return rc;
}

/* Files one pool variable into the new array when it belongs to the stem
   whose name is stem[0..prefix). 0 when memory ran out. */
static int take_variable(hash_table *table, const RXSTRING &stem,
                         ULONG prefix, const SHVBLOCK &block)
{
    const RXSTRING &name = block.shvname;
    if (name.strlength <= prefix || name.strptr[prefix] != '.' ||
        strncasecmp(name.strptr, stem.strptr, prefix) != 0)
        return 1;
    RXSTRING tail;
    tail.strptr = name.strptr + prefix + 1;
    tail.strlength = name.strlength - prefix - 1;
    if (tail.strlength == 0)
        return side_set(table, &KEY_DEFAULT, &block.shvvalue);
    return table_set(table, &tail, &block.shvvalue);
}

static void release_pair(SHVBLOCK *block)
{
    if (block->shvname.strptr)
        bind_release(block->shvname.strptr);
    if (block->shvvalue.strptr)
        bind_release(block->shvvalue.strptr);
    block->shvname.strptr = NULL;
    block->shvvalue.strptr = NULL;
}

REXX_FUNCTION(arrfromstem)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(FROMSTEM_SHAPE, argc, argv, NULL);
    if (rc)
        return rc;
    const RXSTRING &stem = argv[0];
    rc = check_stem_argument(stem);
    if (rc)
        return rc;
    hash_table *table = kovane_new();
    if (!table)
        return RC_NOMEM;
    ULONG prefix = stem.strlength - (stem.strptr[stem.strlength - 1] == '.');

    SHVBLOCK block;
    memset(&block, 0, sizeof block);
    block.shvcode = RXSHV_NEXTV;
    for (;;) {
        pool_request(&block);
        if (block.shvret == RXSHV_LVAR) {
            release_pair(&block);
            break;
        }
        // An error reply, or no name, ends the walk through the pool: the
        // array would miss variables it should hold.
        bool ok = !(block.shvret & (POOL_FAILED | RXSHV_LVAR)) &&
                  block.shvname.strptr &&
                  take_variable(table, stem, prefix, block);
        release_pair(&block);
        if (!ok) {
            kovane_delete(table);
            return RC_NOMEM;
        }
    }
    if (!result_new_array(retstr, table))
        return RC_NOMEM;
    return RC_OK;
}
