/*
 * side.cpp - the side table: a second table hung off a table's last slot
 * that keeps per-array settings (the default value, the walk position)
 * under reserved keys, out of reach of the user's own keys. It is created
 * on the first store and lives until its table is deleted, and never gets
 * an index or a side table of its own. Three reserved keys live there: the
 * default, the walk position and the lookup index (index.h), each in a
 * chain of its own. Their buckets are worked out when the library is
 * compiled, since arrget looks up the default on every miss, arrdoover the
 * position on every step. The index header is made here, all zero, for
 * the index to fill, and the table keeps its address (table.h).
 */
#include "compat.h"

#include "table.h"

const RXSTRING KEY_DEFAULT = {10, (char *)"kovane_dft"};
const RXSTRING KEY_POSITION = {9, (char *)"kovane_pk"};
const RXSTRING KEY_INDEX = {INDEX_KEY_LENGTH, (char *)INDEX_KEY};
/* bucket_of of the reserved keys (the tests check them). */
enum { DEFAULT_BUCKET = 711, POSITION_BUCKET = 833 };
KOVANE_STATIC_ASSERT((int)INDEX_BUCKET != (int)DEFAULT_BUCKET &&
                         (int)INDEX_BUCKET != (int)POSITION_BUCKET,
                     "the index entry is alone in its side-table chain");

static uint32_t side_bucket(const RXSTRING *key)
{
    if (key == &KEY_DEFAULT)
        return DEFAULT_BUCKET;
    if (key == &KEY_POSITION)
        return POSITION_BUCKET;
    if (key == &KEY_INDEX)
        return INDEX_BUCKET;
    return bucket_of(key);
}

RXSTRING *side_get(hash_table *table, const RXSTRING *key)
{
    if (!table->side)
        return NULL;
    hash_entry *e = find_entry(table->side, key, side_bucket(key));
    return e ? &e->value : NULL;
}

int side_set(hash_table *table, const RXSTRING *key, const RXSTRING *value)
{
    if (!table->side) {
        table->side = kovane_new();
        if (!table->side)
            return 0;
    }
    return store_value(table->side, key, value, false);
}

void side_drop(hash_table *table, const RXSTRING *key)
{
    if (table->side)
        table_drop(table->side, key);
}

key_index *index_header_new(hash_table *table)
{
    static key_index blank; // all zero, never written
    RXSTRING bytes = {sizeof blank, (char *)&blank};
    bool had_side = table->side != NULL;
    if (!side_set(table, &KEY_INDEX, &bytes)) {
        if (!had_side && table->side) {
            kovane_delete(table->side);
            table->side = NULL;
        }
        return NULL;
    }
    // The key is set once and never again, so its value never moves.
    table->index = (key_index *)side_get(table, &KEY_INDEX)->strptr;
    return table->index;
}
