/*
 * registry.cpp - the live-array set: open addressing with linear probing
 * over a power-of-two slot array, with tombstones for removed arrays. The
 * slot array comes from the library's heap seam, grows to keep at most half
 * its slots used, and is given back when the last array goes, so an idle
 * library holds no memory. A spin lock guards it: every critical section is
 * a few probes, and none calls out of the library.
 */
#include "registry.h"

#include "alloc.h"

#include <atomic>
#include <stdint.h>

namespace {

// A removed array leaves this mark so that probe chains stay unbroken.
hash_table *const TOMBSTONE = (hash_table *)(uintptr_t)1;

hash_table **slots = NULL;
size_t capacity = 0; // a power of two, or 0
size_t used = 0;     // live arrays plus tombstones
size_t live = 0;
std::atomic_flag busy = ATOMIC_FLAG_INIT;

void lock()
{
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
}

void unlock()
{
    busy.clear(std::memory_order_release);
}

size_t home_of(const void *address)
{
    // Heap addresses share their low bits; a multiplicative hash spreads
    // them over the slot index.
    uint64_t x = (uint64_t)(uintptr_t)address;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return (size_t)x & (capacity - 1);
}

size_t find_slot(const void *address)
{
    size_t i = home_of(address);
    while (slots[i] && slots[i] != address)
        i = (i + 1) & (capacity - 1);
    return i;
}

bool rebuild(size_t new_capacity)
{
    hash_table **fresh =
        (hash_table **)mem_zalloc(new_capacity * sizeof(hash_table *));
    if (!fresh)
        return false;
    hash_table **old = slots;
    size_t old_capacity = capacity;
    slots = fresh;
    capacity = new_capacity;
    used = live;
    for (size_t i = 0; i < old_capacity; ++i)
        if (old[i] && old[i] != TOMBSTONE)
            slots[find_slot(old[i])] = old[i];
    mem_free(old);
    return true;
}

} // namespace

int registry_add(hash_table *table)
{
    lock();
    if ((used + 1) * 2 > capacity) {
        // Grow only when live arrays fill the slots; otherwise clearing the
        // tombstones at the same size makes room.
        size_t want = capacity ? capacity : 16;
        while ((live + 1) * 4 > want)
            want *= 2;
        if (!rebuild(want)) {
            unlock();
            return 0;
        }
    }
    size_t i = home_of(table);
    while (slots[i] && slots[i] != TOMBSTONE)
        i = (i + 1) & (capacity - 1);
    if (!slots[i])
        ++used;
    slots[i] = table;
    ++live;
    unlock();
    return 1;
}

void registry_remove(hash_table *table)
{
    lock();
    if (capacity) {
        size_t i = find_slot(table);
        if (slots[i] == table) {
            slots[i] = TOMBSTONE;
            if (--live == 0) {
                mem_free(slots);
                slots = NULL;
                capacity = used = 0;
            }
        }
    }
    unlock();
}

bool registry_has(const void *address)
{
    if (!address || address == TOMBSTONE)
        return false;
    lock();
    bool found = capacity && slots[find_slot(address)] == address;
    unlock();
    return found;
}
