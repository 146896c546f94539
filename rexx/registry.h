/*
 * registry.h - the process-wide set of live arrays and the form of their
 * handles.
 *
 * A handle is a pointer-size word in native byte order: the table's
 * address, with a check in the bits that no table address uses (the low
 * bits that the table block's alignment leaves zero, and on 64-bit systems
 * the top 16 bits, which no user-space address reaches). The registry
 * keeps each live array's address and check, and a handle is believed
 * only when both are exactly what is kept for its address: a dropped, zeroed, made-up
 * or damaged handle is refused without anything being read through it.
 *
 * The check is the array's generation (a count of the arrays made so far)
 * shuffled under the process secret, so that it cannot be guessed from
 * other handles, and all CHECK_VALUE_BITS-bit values come round before
 * any comes again. Some checks are passed over, by the bytes that hold
 * check bits alone (bytes 0, 6 and 7 of a 64-bit handle, byte 0 of a
 * 32-bit one): one of them that REXX word parsing cuts at (a blank, a tab
 * and the other white space bytes 09 to 0D), so that the check never
 * splits a handle; on 64-bit systems, checks with none of them a
 * lower-case letter, so that upper-casing (`arg h`) always changes the
 * check and the handle is always refused; on 32-bit systems, whose one
 * such byte cannot spare that many checks, checks with it a lower-case
 * letter, so that upper-casing never changes the check there, and an
 * upper-cased handle whose address bytes changed names no array. Hence:
 * - a dropped array's handle is refused, even when a new array lands at
 *   its address, until about 2^CHECK_VALUE_BITS more arrays have been
 *   made, and after that is taken for the array at its address only when
 *   that array's check is the same, one chance in 4,385,576 (64-bit) or
 *   3,584 (32-bit);
 * - two arrays made within that many of each other have different checks,
 *   so a handle whose address bits alone were changed never names another
 *   of them; any other change names another live array with the same odds
 *   as above.
 * The child of a fork shuffles the checks of the arrays it makes under a
 * secret of its own, so that its handles are not its parent's or another
 * child's; beside the arrays it inherited, its new checks then repeat
 * theirs only with the odds above.
 *
 * Safe to call from any thread. Looking a handle up takes no lock and
 * writes nothing shared, so threads that read their own arrays never wait
 * for one another; adding and removing take a lock among themselves.
 */
#ifndef KOVANE_REGISTRY_H
#define KOVANE_REGISTRY_H

#include "compat.h"

#include "table.h"

/* The bits of a handle that hold the table's address; the others hold the
   check. */
#if UINTPTR_MAX > 0xFFFFFFFFu
const uintptr_t HANDLE_ADDRESS_BITS =
    (((uintptr_t)1 << 48) - 1) & ~(uintptr_t)(TABLE_ALIGN - 1);
#else
const uintptr_t HANDLE_ADDRESS_BITS = ~(uintptr_t)(TABLE_ALIGN - 1);
#endif
const uintptr_t HANDLE_CHECK_BITS = ~HANDLE_ADDRESS_BITS;
/* How many bits the check has: 24 on 64-bit systems, 12 on 32-bit ones. */
#if UINTPTR_MAX > 0xFFFFFFFFu
enum { CHECK_VALUE_BITS = 16 + 8 };
#else
enum { CHECK_VALUE_BITS = 12 };
#endif
KOVANE_STATIC_ASSERT(TABLE_ALIGN == (1 << (CHECK_VALUE_BITS % 16)) ||
                         TABLE_ALIGN == (1 << CHECK_VALUE_BITS),
                     "the check fills the bits the table's alignment leaves");

/* The smallest slot array. Each slot array is one block: a header of two
   words, then its slots, two pointer-size words each. */
enum { REGISTRY_MIN_SLOTS = 16 };
const size_t REGISTRY_HEADER_BYTES = 2 * sizeof(void *);
const size_t REGISTRY_SLOT_BYTES = 2 * sizeof(void *);

/* Adds a new array and returns its handle; 0 when memory runs out (the
   array is then not live) or when the table lies where no handle can name
   it. */
uintptr_t registry_add(hash_table *table);
/* Removes the live array that handle names, so that it can be ended:
   false when the handle names none (a second drop, say), and then the
   caller must not touch it. */
bool registry_remove(uintptr_t handle);
/* The live array that handle names, or NULL. */
hash_table *registry_find(uintptr_t handle);
#ifdef KOVANE_TEST_HOOKS
/* The check bits of the array made in the given generation (the first
   array of the process is generation 0), under the process secret. */
uintptr_t registry_check_for(uint32_t generation);
/* Frees the slot arrays that no array needs (all of them while no array
   lives): tests call it, with no other thread in the
   registry, to find the heap as it was before any array was made. */
void registry_flush(void);
#endif

#endif /* KOVANE_REGISTRY_H */
