/*
 * stem.cpp - arrtostem and arrfromstem, the exchange between an array and
 * a stem variable of the calling program, one variable-pool request per
 * variable. arrtostem names each variable literally, so tails are never
 * substituted; a key the pool refuses as a literal name (a blank, a quote,
 * a byte from 80x up) goes by heldtail.cpp's way instead. Only the empty
 * key is passed over: it would name the stem itself. arrtostem builds
 * every name in one scratch buffer that grows only for a long key;
 * arrfromstem holds at most one name and value from the pool at a time
 * and gives each pair back before asking for the next. When either
 * returns, the scratch buffers and every pool buffer have been given
 * back, and a failed arrfromstem has deleted the array it was building. A
 * failed arrtostem undoes nothing but the caller's variables it borrowed:
 * when memory runs out part way, the stem stays dropped and the variables
 * already set stay set; when a key could not be written under its own
 * name, every other key is written and the call fails all the same.
 * Should the interpreter longjmp out of a pool request instead of
 * returning, the scratch buffers of arrtostem (and the borrowed
 * variables' saved values), or the array arrfromstem was building, are
 * lost with it.
 */
#include "compat.h"

#include "tostem.h"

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
    // A key the interpreter could not take under its own name fails the
    // call, once every other key is written.
    if (w->lost) {
        refusal_cause(REFUSED_KEY_NAME, 0, NULL);
        return RC_NOMEM;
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
    ULONG back = stop_holding(&w);
    if (rc == RC_OK && back != RC_OK) {
        refusal_cause(REFUSED_PUT_BACK, 0, NULL);
        rc = back;
    }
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
