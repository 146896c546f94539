/*
 * element.cpp - the functions that make an array and work on single keys:
 * arrnew, arrset, arrget, arrdefault, arrin, arrdrop. An array's default
 * lives in its side table under the reserved default key. A call either
 * does all its work or, refused or out of memory, leaves the array as it
 * was; arrdrop keeps the array's stored walk position naming a live
 * entry. A dropped array's handle is refused from then on (registry.h).
 */
#include "compat.h"

#include "frame.h"

#include "registry.h"

static const call_shape NEW_SHAPE = {0, 1, false, false};
static const call_shape SET_SHAPE = {3, 3, true, true};
static const call_shape GET_SHAPE = {2, 2, true, true};
static const call_shape DEFAULT_SHAPE = {2, 2, true, false};
static const call_shape IN_SHAPE = {2, ANY_COUNT, true, true};
static const call_shape DROP_SHAPE = {1, ANY_COUNT, true, false};

REXX_FUNCTION(arrnew)
{
    (void)called_as, (void)queue;
    ULONG rc = check_call(NEW_SHAPE, argc, argv, NULL);
    if (rc)
        return rc;
    hash_table *table = kovane_new();
    if (table && argc == 1 && !side_set(table, &KEY_DEFAULT, &argv[0])) {
        // An array without the default asked for is not the array asked for.
        kovane_delete(table);
        table = NULL;
    }
    if (!table || !result_new_array(retstr, table))
        result_flag(retstr, '0'); // not a handle: every function refuses it
    return RC_OK;
}

REXX_FUNCTION(arrset)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(SET_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    if (!table_set(table, &argv[1], &argv[2]))
        return RC_NOMEM;
    result_flag(retstr, '0');
    return RC_OK;
}

REXX_FUNCTION(arrget)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(GET_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    const RXSTRING *found = table_get(table, &argv[1]);
    if (!found)
        found = side_get(table, &KEY_DEFAULT);
    if (!found) {
        result_empty(retstr);
        return RC_OK;
    }
    return result_copy(retstr, found);
}

REXX_FUNCTION(arrdefault)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(DEFAULT_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    if (argv[1].strlength > 0) {
        if (!side_set(table, &KEY_DEFAULT, &argv[1]))
            return RC_NOMEM; // the old default, or none, stays
    } else {
        side_drop(table, &KEY_DEFAULT);
    }
    result_flag(retstr, '0');
    return RC_OK;
}

REXX_FUNCTION(arrin)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(IN_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    char flag = '1';
    for (ULONG i = 1; i < argc; ++i) {
        if (!table_get(table, &argv[i])) {
            flag = '0';
            break;
        }
    }
    result_flag(retstr, flag);
    return RC_OK;
}

/* Drops one key with one search. Dropping the entry the walk stands on
   steps the walk back to its predecessor, so the next step yields what
   came next; that entry is known from the position without a search. */
static void drop_key(hash_table *table, RXSTRING *position, const RXSTRING *key)
{
    RXSTRING *at = position ? (RXSTRING *)read_pointer(position) : NULL;
    if (at && same_key(at, key)) {
        RXSTRING *before;
        table_remove(table, entry_of_key(at), &before);
        write_pointer(position, before);
        return;
    }
    table_drop(table, key);
}

/* Only the call that took the array out of the registry ends it: a
   second drop of the handle, from another thread, is refused. */
static ULONG end_array(hash_table *table, uintptr_t handle)
{
    if (!registry_remove(handle))
        return refuse(REFUSED_NOT_LIVE, 0);
    kovane_delete(table);
    return RC_OK;
}

REXX_FUNCTION(arrdrop)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(DROP_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    if (argc == 1) {
        rc = end_array(table, read_handle(&argv[0]));
        if (rc)
            return rc;
    } else {
        RXSTRING *position = side_get(table, &KEY_POSITION);
        if (position && position->strlength != sizeof(void *))
            position = NULL;
        for (ULONG i = 1; i < argc; ++i)
            drop_key(table, position, &argv[i]);
    }
    result_flag(retstr, '0');
    return RC_OK;
}
