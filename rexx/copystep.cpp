/*
 * copystep.cpp - arrcopy and arrdoover, the functions that work through a
 * whole array with the walk. An array's walk position lives in its side
 * table as a pointer-size value: NULL (start from the first key) or the
 * cursor of the key handed out last, always naming a live entry of that
 * same array. Stepping rewrites the position's bytes in place and
 * allocates nothing once the position entry exists. A copy's walk starts
 * at its first key, wherever the source's stood.
 */
#include "compat.h"

#include "frame.h"

#include "registry.h"

static const call_shape COPY_SHAPE = {1, 1, true, false};
static const call_shape DOOVER_SHAPE = {1, 2, true, false};

/* Copies the side table. A walk position is copied as a walk at its
   start: keys that share a bucket stand in the copy in reverse order, so
   going on from the copy's entry for the same key would hand out some
   keys twice and never reach others. The index is the source's own and is
   passed over: the copy builds its own as its keys go in. */
static int copy_side(hash_table *from, hash_table *to)
{
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; table_step(from->side, cur, &key, &value);
         cur = key) {
        if (same_key(key, &KEY_INDEX))
            continue;
        RXSTRING stored = *value;
        void *start = NULL;
        if (same_key(key, &KEY_POSITION))
            stored = pointer_bytes(&start);
        if (!side_set(to, key, &stored))
            return 0;
    }
    return 1;
}

static hash_table *copy_table(hash_table *from)
{
    hash_table *to = kovane_new();
    if (!to)
        return NULL;
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; table_step(from, cur, &key, &value);
         cur = key) {
        if (!table_set(to, key, value)) {
            kovane_delete(to);
            return NULL;
        }
    }
    if (from->side && !copy_side(from, to)) {
        kovane_delete(to);
        return NULL;
    }
    return to;
}

REXX_FUNCTION(arrcopy)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(COPY_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    hash_table *copy = copy_table(table);
    if (!copy)
        return RC_NOMEM;
    if (!result_new_array(retstr, copy))
        return RC_NOMEM;
    return RC_OK;
}

REXX_FUNCTION(arrdoover)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(DOOVER_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    RXSTRING *position = side_get(table, &KEY_POSITION);
    if (!position || position->strlength != sizeof(void *)) {
        void *start = NULL;
        RXSTRING fresh = pointer_bytes(&start);
        if (!side_set(table, &KEY_POSITION, &fresh))
            return RC_NOMEM;
        position = side_get(table, &KEY_POSITION);
    }
    // A second argument, whatever it holds, asks for a restart.
    RXSTRING *cursor = argc == 2 ? NULL : (RXSTRING *)read_pointer(position);
    RXSTRING *key = NULL, *value = NULL;
    if (!table_step(table, cursor, &key, &value)) {
        result_empty(retstr);
        write_pointer(position, NULL);
        return RC_OK;
    }
    rc = result_copy(retstr, key);
    if (rc)
        return rc; // the position stays where it was
    write_pointer(position, key);
    return RC_OK;
}
