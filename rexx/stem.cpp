/*
 * stem.cpp - arrtostem and arrfromstem, the exchange between an array and
 * a stem variable of the calling program, one variable-pool request per
 * variable and by literal name, so tails are never substituted. arrtostem
 * builds every name in one scratch buffer that grows only for a long key;
 * arrfromstem holds at most one name and value from the pool at a time and
 * gives each pair back before asking for the next. When either returns,
 * the scratch buffer and every pool buffer have been given back, and a
 * failed arrfromstem has deleted the array it was building. A failed
 * arrtostem undoes nothing: when memory runs out part way, the stem stays
 * dropped and the variables already set stay set. Should the interpreter
 * longjmp out of a pool request instead of returning, the scratch buffer
 * of arrtostem, or the array arrfromstem was building, is lost with it.
 */
#include "frame.h"

#include "alloc.h"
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

static void pool_request(SHVBLOCK *block)
{
    block->shvret = 0;
    bind_pool(block);
}

/* A stored value as the pool must see it. An empty value is kept with a
   null pointer, and a null value pointer asks the pool to leave the
   variable unset: the empty string is sent with a pointer of its own. */
static RXSTRING pool_value(const RXSTRING *stored)
{
    static char nothing[1];
    RXSTRING v = *stored;
    if (!v.strptr)
        v.strptr = nothing;
    return v;
}

/* Writes every key of the array under the stem in buffer[0..stem_len). */
static ULONG write_stem(hash_table *table, char *buffer, ULONG stem_len,
                        ULONG room, char **buffer_out)
{
    SHVBLOCK block;
    memset(&block, 0, sizeof block);
    block.shvname.strptr = buffer;
    block.shvname.strlength = stem_len;
    block.shvcode = RXSHV_DROPV;
    pool_request(&block);
    if (block.shvret & RXSHV_BADN)
        return RC_BADCALL; // no such variable name: nothing was written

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
        ULONG k = key->strlength;
        // The empty key would name the stem itself: setting it would
        // replace the default and reset every tail written before it.
        if (k == 0)
            continue;
        if (k > room) {
            char *grown = (char *)mem_realloc(buffer, stem_len + k);
            if (!grown)
                return RC_NOMEM;
            *buffer_out = buffer = grown;
            room = k;
        }
        memcpy(buffer + stem_len, key->strptr, k);
        block.shvname.strptr = buffer;
        block.shvname.strlength = stem_len + k;
        block.shvvalue = pool_value(value);
        pool_request(&block);
        if (block.shvret & RXSHV_MEMFL)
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
    if (stem.strlength == 0)
        return RC_BADCALL;
    char *buffer = (char *)mem_alloc(stem.strlength + KEY_ROOM);
    if (!buffer)
        return RC_NOMEM;
    for (ULONG i = 0; i < stem.strlength; ++i)
        buffer[i] = (char)bind_upper((unsigned char)stem.strptr[i]);
    ULONG stem_len = stem.strlength;
    ULONG room = KEY_ROOM;
    if (buffer[stem_len - 1] != '.') {
        buffer[stem_len++] = '.';
        --room;
    }
    rc = write_stem(table, buffer, stem_len, room, &buffer);
    mem_free(buffer);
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
    if (stem.strlength == 0)
        return RC_BADCALL;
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
