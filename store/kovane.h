/*
 * kovane.h - the C interface to kovane's hash-table arrays.
 *
 * A table maps byte-string keys to byte-string values. Keys and values are
 * REXX counted strings (RXSTRING): any byte may appear, NUL included, and
 * nothing is NUL-terminated. A table keeps its keys in 1013 fixed buckets,
 * which decide the walk order; once its buckets fill up it also keeps a
 * lookup index, so set, get and drop cost about the same at a million keys
 * as at a thousand. The index grows only in kovane_set; when memory for it
 * cannot be had, the table goes on working, slower, with the same results.
 * The table keeps copies of every key and value it is given; the caller
 * keeps ownership of its own descriptors and bytes.
 *
 * Calls on one table must not overlap; distinct tables are independent.
 * A walk (kovane_iterate) counts as a call that writes: on a large table
 * each step leaves hints in it for the next. Null table or key pointers
 * are outside the contract.
 */
#ifndef KOVANE_H
#define KOVANE_H

#include <rexxsaa.h>

/* The library build defines KOVANE_API to export these six functions. */
#ifndef KOVANE_API
#define KOVANE_API
#endif

/* Their calling convention: the platform's own for calls between modules,
   which on OS/2 is the system linkage. */
#ifndef KOVANE_CALL
#if defined(__OS2__)
#define KOVANE_CALL _System
#else
#define KOVANE_CALL
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One table. Its layout is private to the library. */
typedef struct hash_table hash_table;

/*
 * Creates an empty table.
 * Returns the table, owned by the caller until kovane_delete, or NULL when
 * memory cannot be obtained.
 */
KOVANE_API hash_table *KOVANE_CALL kovane_new(void);

/*
 * Frees the table, every key and value in it, and its internal settings.
 * Every descriptor handed out for it becomes invalid; the table must not be
 * used afterwards.
 */
KOVANE_API void KOVANE_CALL kovane_delete(hash_table *table);

/*
 * Stores a copy of value under a copy of key, replacing any earlier value.
 * A key of length 0 is the empty key, whatever its strptr (NULL included);
 * a value of length 0 is the empty value, and its strptr is not read.
 * Returns 1 on success. Returns 0 when memory cannot be obtained: a key that
 * was new is then not added, and a key that existed keeps its old value.
 */
KOVANE_API int KOVANE_CALL kovane_set(hash_table *table, const RXSTRING *key, const RXSTRING *value);

/*
 * Looks up key. Returns the stored entry's own value descriptor, or NULL
 * when the key is absent. The descriptor stays at this address until the
 * key is dropped or the table deleted; setting the key again rewrites it in
 * place (its strptr may change; an empty value has a NULL strptr). The
 * caller may overwrite the value's bytes but not change its length.
 */
KOVANE_API RXSTRING *KOVANE_CALL kovane_get(hash_table *table, const RXSTRING *key);

/*
 * Removes key and its value, if present; an absent key changes nothing.
 * Descriptors handed out for that key become invalid.
 */
KOVANE_API void KOVANE_CALL kovane_drop(hash_table *table, const RXSTRING *key);

/*
 * Steps through the table one entry per call, allocating nothing.
 * Pass cursor NULL to start, then the *key_out of the previous call.
 * Returns 1 and points *key_out and *value_out at the next entry's own
 * descriptors (read-only for the key), or 0 at the end, leaving both
 * outputs untouched. Order: ascending bucket, newest key first within a
 * bucket; updating a value never changes it. A cursor stays usable while
 * its key stays in the table; one whose key was dropped must not be passed.
 */
KOVANE_API int KOVANE_CALL kovane_iterate(hash_table *table, RXSTRING *cursor,
                   RXSTRING **key_out, RXSTRING **value_out);

#ifdef __cplusplus
}
#endif

#endif /* KOVANE_H */
