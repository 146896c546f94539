/*
 * side.cpp - the side table: a second table hung off a table's last slot
 * that keeps per-array settings (the default value, the walk position)
 * under reserved keys, out of reach of the user's own keys. It is created
 * on the first store and lives until its table is deleted. The buckets of
 * the two reserved keys are worked out when the library is compiled, since
 * arrget looks up the default on every miss and arrdoover the position on
 * every step.
 */
#include "table.h"

/* bucket_of, for a key known when compiling. */
static constexpr uint32_t literal_bucket(const char *s, size_t n)
{
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i)
        h = (2 * h + (unsigned char)s[i]) % TABLE_BUCKETS;
    return h;
}

static_assert(literal_bucket("abc", 3) == 683 && literal_bucket("\xff", 1) == 255,
              "literal_bucket is the bucket function");

const RXSTRING KEY_DEFAULT = {10, (char *)"kovane_dft"};
const RXSTRING KEY_POSITION = {9, (char *)"kovane_pk"};
static constexpr uint32_t DEFAULT_BUCKET = literal_bucket("kovane_dft", 10);
static constexpr uint32_t POSITION_BUCKET = literal_bucket("kovane_pk", 9);

static uint32_t side_bucket(const RXSTRING *key)
{
    if (key == &KEY_DEFAULT)
        return DEFAULT_BUCKET;
    if (key == &KEY_POSITION)
        return POSITION_BUCKET;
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
    return table_set(table->side, key, value);
}

void side_drop(hash_table *table, const RXSTRING *key)
{
    if (table->side)
        kovane_drop(table->side, key);
}
