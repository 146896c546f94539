/*
 * walk.cpp - stepping through a table. The cursor is the address of the
 * key descriptor of the entry produced last; the walk keeps no state of its
 * own, allocates nothing and never looks at the side-table slot. Order:
 * ascending bucket, and within a bucket the chain's newest-first order.
 * Also the walk's inverse, the entry before a given one, which a table
 * with a working index finds without walking a chain. In a large table
 * with a working index each step also asks the cache for an entry some
 * way ahead (index_walk_ahead): a hint kept in the index, never read for
 * a result.
 */
#include "compat.h"

#include "table.h"

/* Out of line, and called last, so that a small table's step stays as
   short as it was. */
static KOVANE_NOINLINE int look_ahead(hash_table *table, hash_entry *from, hash_entry *n)
{
    key_index *ix = index_of(table);
    if (ix && ix->groups)
        index_walk_ahead(ix, table->head, from, n);
    return 1;
}

/* A walk that has ended sends its scouts home, so that drops no longer
   look for them. */
static KOVANE_NOINLINE int walk_ended(hash_table *table)
{
    key_index *ix = index_of(table);
    if (ix && ix->walk_at)
        index_scouts_recall(ix);
    return 0;
}

static int produce(hash_table *table, hash_entry *from, hash_entry *n,
                   RXSTRING **key_out, RXSTRING **value_out)
{
    *key_out = &n->key;
    *value_out = &n->value;
    if (KOVANE_UNLIKELY(table->count >= WALK_AHEAD_FROM))
        return look_ahead(table, from, n);
    return 1;
}

int table_step(hash_table *table, RXSTRING *cursor, RXSTRING **key_out,
               RXSTRING **value_out)
{
    int from = 0;
    hash_entry *at = NULL;
    if (cursor) {
        at = entry_of_key(cursor);
        if (at->next)
            return produce(table, at, at->next, key_out, value_out);
        from = at->bucket + 1;
    }
    for (int i = from; i < TABLE_BUCKETS; ++i)
        if (table->head[i])
            return produce(table, at, table->head[i], key_out, value_out);
    return walk_ended(table);
}

extern "C" KOVANE_EXPORT int KOVANE_CALL kovane_iterate(hash_table *table,
                                            RXSTRING *cursor,
                                            RXSTRING **key_out,
                                            RXSTRING **value_out)
{
    return table_step(table, cursor, key_out, value_out);
}

RXSTRING *walk_cursor_of(hash_table *table, const RXSTRING *key)
{
    hash_entry *e = table_find(table, key);
    return e ? &e->key : NULL;
}

RXSTRING *chain_walk_before(const hash_table *table, const hash_entry *e)
{
    hash_entry *prev = table->head[e->bucket];
    if (prev != e) {
        while (prev->next != e)
            prev = prev->next;
        return &prev->key;
    }
    // First of its chain: the walk came here from the tail of the nearest
    // non-empty bucket below.
    for (int i = e->bucket - 1; i >= 0; --i) {
        hash_entry *last = table->head[i];
        if (!last)
            continue;
        while (last->next)
            last = last->next;
        return &last->key;
    }
    return NULL;
}

RXSTRING *walk_before(hash_table *table, const RXSTRING *key)
{
    hash_entry *e = table_find(table, key);
    if (!e)
        return NULL;
    const key_index *ix = index_of(table);
    if (ix && ix->groups)
        return index_walk_before(table->head, ix, e);
    return chain_walk_before(table, e);
}
