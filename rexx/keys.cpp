/*
 * keys.cpp - arrcount and arrkeys, which report an array's keys without
 * the walk position: arrcount reads the count the table keeps, arrkeys
 * writes every key as a value of a list stem (stem.0 the count, stem.1 to
 * stem.n the keys) in walk order or sorted. arrkeys walks with a cursor of
 * its own and makes its whole list, in one block that also holds the
 * variable names, before it touches the stem: when memory runs out the
 * stem is as it was. The block is freed on every way out. Should the
 * interpreter longjmp out of a pool request, the block is lost with it.
 */
#include "compat.h"

#include "frame.h"

#include "alloc.h"
#include "keysort.h"
#include "pool.h"

static const call_shape COUNT_SHAPE = {1, 1, true, false};
static const call_shape KEYS_SHAPE = {2, 3, true, false};

REXX_INTERNAL_FUNCTION(arrcount)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(COUNT_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    result_decimal(retstr, table->count);
    return RC_OK;
}

enum key_order { WALK_ORDER, ASCENDING, DESCENDING };

/* The order argument: left out, or one letter in either case with blanks
   around it. */
static ULONG read_order(ULONG argc, const RXSTRING *argv, key_order *order)
{
    *order = WALK_ORDER;
    if (argc < 3 || left_out(argv[2]))
        return RC_OK;
    const char *p = argv[2].strptr, *end = p + argv[2].strlength;
    while (p < end && *p == ' ')
        ++p;
    while (end > p && end[-1] == ' ')
        --end;
    if (end - p == 1) {
        switch (*p) {
        case 'W': case 'w':
            return RC_OK;
        case 'A': case 'a':
            *order = ASCENDING;
            return RC_OK;
        case 'D': case 'd':
            *order = DESCENDING;
            return RC_OK;
        }
    }
    return refuse(REFUSED_ORDER, 0);
}

/* Room after the stem's name for the longest tail, a size_t in decimal. */
enum { TAIL_ROOM = 20 };

/* The keys and the name buffer of one call, in one block. */
struct key_list {
    void *block;
    const RXSTRING **keys;
    size_t n;
    char *name;      // the stem's name, then one tail at a time
    ULONG stem_len;
};

/* Fills list with the table's keys in walk order and the stem's name;
   false when memory runs out, and then nothing is left allocated. */
static bool list_keys(hash_table *table, const RXSTRING &stem, key_list *list)
{
    size_t n = table->count;
    size_t name_room = (size_t)stem.strlength + 1 + TAIL_ROOM;
    if (n > (~(size_t)0 - name_room) / sizeof(RXSTRING *))
        return false;
    list->block = mem_alloc(n * sizeof(RXSTRING *) + name_room);
    if (!list->block)
        return false;
    list->keys = (const RXSTRING **)list->block;
    list->name = (char *)(list->keys + n);
    list->n = 0;
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; list->n < n && table_step(table, cur, &key, &value);
         cur = key)
        list->keys[list->n++] = key;
    list->stem_len = put_stem_name(list->name, stem);
    return true;
}

/* Sets the variable of the stem whose tail is the number `tail`. */
static ULONG set_tail(SHVBLOCK *block, const key_list *list, size_t tail,
                      const RXSTRING &value)
{
    block->shvname.strlength =
        list->stem_len + put_decimal(list->name + list->stem_len, tail);
    block->shvvalue = value;
    pool_request(block);
    if (block->shvret & RXSHV_MEMFL)
        return RC_NOMEM;
    if (block->shvret & RXSHV_BADN)
        return refuse(REFUSED_STEM_NAME, 0);
    return RC_OK;
}

/* Drops the stem, then writes the keys as stem.1 to stem.n, last of all
   stem.0: a stem that a failure left part written has no count. */
static ULONG write_list(const key_list *list, bool descending)
{
    SHVBLOCK block;
    ULONG rc = drop_stem(&block, list->name, list->stem_len);
    if (rc)
        return rc;
    block.shvcode = RXSHV_SET;
    size_t n = list->n;
    for (size_t i = 1; i <= n; ++i) {
        const RXSTRING *key = list->keys[descending ? n - i : i - 1];
        rc = set_tail(&block, list, i, pool_value(key));
        if (rc)
            return rc;
    }
    char digits[TAIL_ROOM];
    RXSTRING count;
    count.strptr = digits;
    count.strlength = put_decimal(digits, n);
    return set_tail(&block, list, 0, count);
}

REXX_INTERNAL_FUNCTION(arrkeys)
{
    (void)called_as, (void)queue;
    hash_table *table;
    ULONG rc = check_call(KEYS_SHAPE, argc, argv, &table);
    if (rc)
        return rc;
    rc = check_stem_argument(argv[1]);
    if (rc)
        return rc;
    key_order order;
    rc = read_order(argc, argv, &order);
    if (rc)
        return rc;
    key_list list;
    if (!list_keys(table, argv[1], &list))
        return RC_NOMEM;
    if (order != WALK_ORDER)
        sort_keys(list.keys, list.n);
    rc = write_list(&list, order == DESCENDING);
    mem_free(list.block);
    if (rc == RC_OK)
        result_decimal(retstr, list.n);
    return rc;
}
