/*
 * registry.cpp - the live-array set and the queue of dropped blocks. The
 * set is open addressing with linear probing over a power-of-two slot
 * array kept at most half full. A removal moves the rest of its probe run
 * back over the freed slot, so no tombstones build up and the slot array
 * never has to be rebuilt at the same size. It comes from the library's
 * heap seam and doubles as the set grows; it is given back when the last
 * array goes, except at its smallest size, so that a program that keeps
 * one array at a time allocates nothing here after its first arrnew.
 *
 * The queue holds the blocks of the RETIRED_BLOCKS arrays dropped last,
 * their contents already freed: while a block is queued no new array can
 * be made at its address, so its old handle is refused rather than taken
 * for a newer array. It is a ring of pointers in static storage, so blocks
 * still queued when the process ends are reachable, not lost; a block is
 * freed when a newer one takes its place. It holds at most RETIRED_BLOCKS
 * x 8112 bytes (259,584) on 64-bit systems, RETIRED_BLOCKS x 4056
 * (129,792) on 32-bit ones.
 *
 * One spin lock guards the set and the queue. A critical section is a few
 * probes, or one pass over the slots when they grow, and never allocates,
 * frees or calls out of the library: a larger slot array is allocated with
 * the lock released, and whatever is let go is freed after it is
 * released. A waiting thread spins on a plain load with the CPU's pause
 * hint.
 */
#include "registry.h"

#include "alloc.h"

#include <atomic>
#include <stdint.h>

namespace {

hash_table **slots = NULL;
size_t capacity = 0; // a power of two, or 0
size_t live = 0;
hash_table *retired[RETIRED_BLOCKS];
size_t next_retired = 0; // where the next block goes: the oldest, once full
std::atomic<bool> busy(false);

/* Tells the CPU that this is a spin-wait, so that it gives way to the
   other hardware thread of its core rather than race round the loop. */
inline void cpu_pause()
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || (defined(__arm__) && __ARM_ARCH >= 7)
    __asm__ __volatile__("yield");
#endif
}

void lock()
{
    // Waiters read the flag, which stays in their own cache, and try to
    // take it only once it looks free.
    while (busy.exchange(true, std::memory_order_acquire))
        while (busy.load(std::memory_order_relaxed))
            cpu_pause();
}

void unlock()
{
    busy.store(false, std::memory_order_release);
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

/* The slot that holds address, or the empty slot that ends its probe. */
size_t find_slot(const void *address)
{
    size_t i = home_of(address);
    while (slots[i] && slots[i] != address)
        i = (i + 1) & (capacity - 1);
    return i;
}

/* Empties slot i. Each later array of the probe run whose home does not
   lie between the gap and itself moves into the gap, which passes on to
   its old slot: every array stays reachable from its home. */
void close_gap(size_t i)
{
    size_t mask = capacity - 1;
    for (size_t j = (i + 1) & mask; slots[j]; j = (j + 1) & mask) {
        size_t from_home = (j - home_of(slots[j])) & mask;
        if (from_home >= ((j - i) & mask)) {
            slots[i] = slots[j];
            i = j;
        }
    }
    slots[i] = NULL;
}

/* The slot count that holds n arrays at most half full: the current one,
   or a larger power of two. */
size_t slots_for(size_t n)
{
    size_t want = capacity ? capacity : (size_t)REGISTRY_MIN_SLOTS;
    while (n * 2 > want)
        want *= 2;
    return want;
}

/* Moves every array into fresh, a zeroed array of n slots. Returns the
   old slot array, to be freed once the lock is released. */
hash_table **move_to(hash_table **fresh, size_t n)
{
    hash_table **old = slots;
    size_t old_capacity = capacity;
    slots = fresh;
    capacity = n;
    for (size_t i = 0; i < old_capacity; ++i)
        if (old[i])
            slots[find_slot(old[i])] = old[i];
    return old;
}

/* Takes the slot array from the set, which has no array left. */
hash_table **let_go_slots()
{
    hash_table **idle = slots;
    slots = NULL;
    capacity = 0;
    return idle;
}

} // namespace

int registry_add(hash_table *table)
{
    // A larger slot array is allocated with the lock released; when
    // another thread has changed the set meanwhile, the need is worked
    // out again.
    hash_table **spare = NULL;
    size_t spare_slots = 0;
    lock();
    while (slots_for(live + 1) > capacity) {
        if (spare_slots >= slots_for(live + 1)) {
            spare = move_to(spare, spare_slots); // now the old array
            break;
        }
        size_t want = slots_for(live + 1);
        unlock();
        mem_free(spare);
        spare = (hash_table **)mem_zalloc(want * sizeof *spare);
        if (!spare)
            return 0;
        spare_slots = want;
        lock();
    }
    slots[find_slot(table)] = table;
    ++live;
    unlock();
    mem_free(spare); // the old slot array, or one no longer needed
    return 1;
}

bool registry_remove(hash_table *table)
{
    hash_table **idle = NULL;
    lock();
    size_t i = table && capacity ? find_slot(table) : 0;
    bool found = table && capacity && slots[i] == table;
    if (found) {
        close_gap(i);
        if (--live == 0 && capacity > REGISTRY_MIN_SLOTS)
            idle = let_go_slots();
    }
    unlock();
    mem_free(idle);
    return found;
}

bool registry_has(const void *address)
{
    if (!address) // an empty slot would match it
        return false;
    lock();
    bool found = capacity && slots[find_slot(address)] == address;
    unlock();
    return found;
}

hash_table *registry_retire(hash_table *table)
{
    lock();
    hash_table *oldest = retired[next_retired];
    retired[next_retired] = table;
    next_retired = (next_retired + 1) % RETIRED_BLOCKS;
    unlock();
    return oldest;
}

#ifdef KOVANE_TEST_HOOKS
void registry_flush(void)
{
    hash_table *queued[RETIRED_BLOCKS];
    hash_table **idle = NULL;
    lock();
    for (size_t i = 0; i < RETIRED_BLOCKS; ++i) {
        queued[i] = retired[i];
        retired[i] = NULL;
    }
    next_retired = 0;
    if (live == 0)
        idle = let_go_slots();
    unlock();
    for (hash_table *block : queued)
        mem_free(block);
    mem_free(idle);
}
#endif
