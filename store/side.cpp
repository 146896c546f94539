/*
 * side.cpp - the side table: a second table hung off a table's last slot
 * that keeps per-array settings (the default value, the walk position)
 * under reserved keys, out of reach of the user's own keys. It is created
 * on the first store and lives until its table is deleted.
 */
#include "table.h"

const RXSTRING KEY_DEFAULT = {10, (char *)"kovane_dft"};
const RXSTRING KEY_POSITION = {9, (char *)"kovane_pk"};

RXSTRING *side_get(hash_table *table, const RXSTRING *key)
{
    return table->side ? kovane_get(table->side, key) : NULL;
}

int side_set(hash_table *table, const RXSTRING *key, const RXSTRING *value)
{
    if (!table->side) {
        table->side = kovane_new();
        if (!table->side)
            return 0;
    }
    return kovane_set(table->side, key, value);
}

void side_drop(hash_table *table, const RXSTRING *key)
{
    if (table->side)
        kovane_drop(table->side, key);
}
