/*
 * registry.cpp - the live-array set and the checks of new handles. The
 * set is open addressing with linear probing over a power-of-two slot
 * array kept at most half full; a slot holds a live array's address and
 * its handle's check, and is found from the address. A removal moves the
 * rest of its probe run back over the freed slot, so no tombstones build
 * up. Slot arrays come from the library's heap seam and double as the set
 * grows; an outgrown one is kept, chained from its successor, because a
 * lookup on another thread may still be reading it. They are never given
 * back while the process runs (at most twice the largest, a few bytes per
 * array beside each array's own 8 KB), so a program that keeps one array
 * at a time allocates nothing here after its first arrnew.
 *
 * Lookups take no lock: they read the slots and check, by a version that
 * every change makes odd while it lasts and moves on when it ends, that no
 * change overlapped; if one did they look again, and after a few tries
 * they take the writers' lock, so constant changes cannot starve them.
 * Additions and removals take one spin lock among themselves. A critical
 * section is a few probes, or one pass over the slots when they grow, and
 * never allocates, frees, waits for the process secret or calls out of the
 * library: a larger slot array is allocated with the lock released. A
 * waiting writer spins on a plain load and waits as spin.h says. Where the
 * process can fork, the forking thread takes the lock for the fork, so
 * the child starts with it free and no change half made.
 *
 * A build with KOVANE_REGISTRY_MUTEX guards everything, lookups included,
 * with one std::mutex instead: the benchmark's yardstick.
 */
#include "compat.h"

// Before registry.h: the REXX header it brings in includes os2.h, which
// would then give none of the calls spin.h asks for.
#include "spin.h"
#ifdef KOVANE_REGISTRY_MUTEX
#include <mutex>
#endif
#ifdef KOVANE_HAS_FORK
#include <pthread.h>
#endif

#include "registry.h"

#include "alloc.h"
#include "atomic.h"
#include "secret.h"

namespace {

/* A live array's address and its handle's check, or a zero address. The
   address is kept as it is, a pointer to the table block, so that tools
   that look for leaks see every live array reachable. */
struct slot {
    volatile uintptr_t address;
    volatile uintptr_t check;
};
KOVANE_STATIC_ASSERT(sizeof(slot) == REGISTRY_SLOT_BYTES, "two words");

struct slot_array {
    size_t capacity;      // a power of two, fixed once the array is made
    slot_array *outgrown; // the array this one replaced, or NULL
};
KOVANE_STATIC_ASSERT(sizeof(slot_array) == REGISTRY_HEADER_BYTES, "two words");

inline slot *slots_of(slot_array *a)
{
    return (slot *)(a + 1);
}

volatile uintptr_t current_array = 0; // the slot_array lookups read
volatile uintptr_t version = 0; // odd while a change is under way
size_t live = 0;
uint32_t generation = 0; // of the next array, under the lock

inline slot_array *current(int order)
{
    return (slot_array *)pointer_load(&current_array, order);
}

#ifdef KOVANE_REGISTRY_MUTEX
std::mutex guard;
void take() { guard.lock(); }
void unlock() { guard.unlock(); }
#else
volatile uintptr_t busy = 0;

void take()
{
    // Waiters read the flag, which stays in their own cache, and try to
    // take it only once it looks free.
    unsigned rounds = 0;
    while (word_exchange(&busy, 1))
        while (word_load(&busy, ORDER_RELAXED))
            wait_round(&rounds);
}

void unlock()
{
    word_store(&busy, 0, ORDER_RELEASE);
}
#endif

#ifdef KOVANE_HAS_FORK
/* A fork while another thread holds the lock would leave it held for
   good in the child, where that thread is not: the forking thread takes
   it first, and parent and child each let it go. No change is then under
   way in the child either. */
pthread_once_t watching = PTHREAD_ONCE_INIT;
void watch_forks() { pthread_atfork(take, unlock, unlock); }
#endif

void lock()
{
#ifdef KOVANE_HAS_FORK
    pthread_once(&watching, watch_forks);
#endif
    take();
}

/* A change to the current slot array, made under the lock, runs between
   these two: lookups that overlap it see the version move and look again.
   Slots are stored with release and loaded with acquire, so a lookup that
   reads a changed slot also reads the odd version after it; no fence is
   needed. */
void begin_change()
{
    word_store(&version, word_load(&version, ORDER_RELAXED) + 1, ORDER_RELAXED);
}

void end_change()
{
    word_store(&version, word_load(&version, ORDER_RELAXED) + 1, ORDER_RELEASE);
}

size_t home_of(uintptr_t address, size_t mask)
{
    // Heap addresses share their low bits; a multiplicative hash spreads
    // them over the slot index.
    uint64_t x = (uint64_t)address;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return (size_t)x & mask;
}

/* The slot that holds the handle of this address, or the empty slot that
   ends its probe. A lookup may read slots in the middle of a change, so
   the walk stops after one pass whatever it finds. */
size_t find_slot(slot_array *a, uintptr_t address)
{
    size_t mask = a->capacity - 1, i = home_of(address, mask);
    slot *s = slots_of(a);
    for (size_t n = 0; n < mask; ++n, i = (i + 1) & mask) {
        uintptr_t at = word_load(&s[i].address, ORDER_ACQUIRE);
        if (!at || at == address)
            break;
    }
    return i;
}

/* Whether a holds exactly this handle. */
bool holds(slot_array *a, uintptr_t handle)
{
    if (!a)
        return false;
    uintptr_t address = handle & HANDLE_ADDRESS_BITS;
    slot *s = &slots_of(a)[find_slot(a, address)];
    return word_load(&s->address, ORDER_ACQUIRE) == address &&
           word_load(&s->check, ORDER_ACQUIRE) == (handle & HANDLE_CHECK_BITS);
}

/* Fills slot s; under begin_change unless no lookup can see it yet. */
void put(slot *s, uintptr_t address, uintptr_t check)
{
    word_store(&s->check, check, ORDER_RELEASE);
    word_store(&s->address, address, ORDER_RELEASE);
}

/* Empties slot i. Each later array of the probe run whose home does not
   lie between the gap and itself moves into the gap, which passes on to
   its old slot: every array stays reachable from its home. */
void close_gap(slot_array *a, size_t i)
{
    size_t mask = a->capacity - 1;
    slot *s = slots_of(a);
    for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
        uintptr_t at = word_load(&s[j].address, ORDER_RELAXED);
        if (!at)
            break;
        size_t from_home = (j - home_of(at, mask)) & mask;
        if (from_home >= ((j - i) & mask)) {
            put(&s[i], at, word_load(&s[j].check, ORDER_RELAXED));
            i = j;
        }
    }
    put(&s[i], 0, 0);
}

size_t capacity_of(slot_array *a)
{
    return a ? a->capacity : 0;
}

/* The slot count that holds n arrays at most half full: the current one,
   or a larger power of two. */
size_t slots_for(size_t n)
{
    size_t have = capacity_of(current(ORDER_RELAXED));
    size_t want = have ? have : (size_t)REGISTRY_MIN_SLOTS;
    while (n * 2 > want)
        want *= 2;
    return want;
}

slot_array *new_slot_array(size_t n)
{
    slot_array *a = (slot_array *)mem_zalloc(sizeof(slot_array) + n * sizeof(slot));
    if (a)
        a->capacity = n;
    return a;
}

/* Moves every handle into fresh, a zeroed array not yet seen by any
   lookup, and makes it the current one; the old one stays readable. */
void grow_into(slot_array *fresh)
{
    slot_array *old = current(ORDER_RELAXED);
    for (size_t i = 0; i < capacity_of(old); ++i) {
        slot *from = &slots_of(old)[i];
        uintptr_t at = word_load(&from->address, ORDER_RELAXED);
        if (at)
            put(&slots_of(fresh)[find_slot(fresh, at)], at,
                word_load(&from->check, ORDER_RELAXED));
    }
    fresh->outgrown = old;
    pointer_store(&current_array, fresh, ORDER_RELEASE);
}

/* Makes room for one more array: false when memory runs out. Called and
   returns with the lock held; it is released while allocating, and when
   another thread has changed the set meanwhile, the need is worked out
   again. */
bool room_for_one(slot_array **spare)
{
    while (slots_for(live + 1) > capacity_of(current(ORDER_RELAXED))) {
        size_t want = slots_for(live + 1);
        if (capacity_of(*spare) >= want) {
            grow_into(*spare);
            *spare = NULL;
            return true;
        }
        unlock();
        mem_free(*spare);
        *spare = new_slot_array(want);
        lock();
        if (!*spare)
            return false;
    }
    return true;
}

/* Generation g's place in a keyed shuffle of all CHECK_VALUES checks:
   each step (an xor, a multiplication by an odd number, an xor with the
   value shifted down) is one-to-one on CHECK_VALUE_BITS bits. */
uint32_t shuffled(uint32_t g, uint64_t key)
{
    const uint32_t mask = (uint32_t)(((uint64_t)1 << CHECK_VALUE_BITS) - 1);
    uint32_t x = (g ^ (uint32_t)key) & mask;
    x = (x * ((uint32_t)(key >> 24) | 1)) & mask;
    x ^= x >> (CHECK_VALUE_BITS / 2);
    x = (x * ((uint32_t)(key >> 44) | 1)) & mask;
    x ^= x >> (CHECK_VALUE_BITS / 2 + 1);
    return x;
}

/* A check value laid into the handle's check bits. */
uintptr_t check_bits_of(uint32_t value)
{
    uintptr_t low = value & (TABLE_ALIGN - 1);
#if UINTPTR_MAX > 0xFFFFFFFFu
    return low | (uintptr_t)(value / TABLE_ALIGN) << 48;
#else
    return low;
#endif
}

/* Whether a check may be given out, by the bytes of the handle that hold
   check bits alone (registry.h): none that word parsing cuts at, and on
   64-bit systems one at least that upper-casing changes, on 32-bit ones
   none. */
bool check_allowed(uintptr_t check)
{
    bool letter = false;
    for (unsigned k = 0; k < sizeof check; ++k) {
        uintptr_t byte = (uintptr_t)0xFF << (8 * k);
        if ((HANDLE_CHECK_BITS & byte) != byte)
            continue;
        unsigned c = (unsigned)((check & byte) >> (8 * k));
        if (c == ' ' || (c >= 0x09 && c <= 0x0D))
            return false;
        letter = letter || (c >= 'a' && c <= 'z');
    }
#if UINTPTR_MAX > 0xFFFFFFFFu
    return letter;
#else
    return !letter;
#endif
}

/* The check of the next array: the next generation's, shuffled under
   key, passing over those not allowed. Under the lock. */
uintptr_t next_check(uint64_t key)
{
    uintptr_t check;
    do
        check = check_bits_of(shuffled(generation++, key));
    while (!check_allowed(check));
    return check;
}

} // namespace

uintptr_t registry_add(hash_table *table)
{
    uintptr_t address = (uintptr_t)table;
    if (!address || (address & HANDLE_CHECK_BITS))
        return 0;
    uintptr_t handle = 0;
    slot_array *spare = NULL;
    // Outside the lock: the first use waits for the secret to be drawn.
    uint64_t key = process_secret();
    lock();
    bool room = room_for_one(&spare);
    if (room) {
        handle = address | next_check(key);
        slot_array *a = current(ORDER_RELAXED);
        begin_change();
        put(&slots_of(a)[find_slot(a, address)], address, handle & HANDLE_CHECK_BITS);
        end_change();
        ++live;
    }
    unlock();
    mem_free(spare); // one no longer needed
    return handle;
}

bool registry_remove(uintptr_t handle)
{
    lock();
    slot_array *a = current(ORDER_RELAXED);
    bool found = handle && holds(a, handle);
    if (found) {
        begin_change();
        close_gap(a, find_slot(a, handle & HANDLE_ADDRESS_BITS));
        end_change();
        --live;
    }
    unlock();
    return found;
}

hash_table *registry_find(uintptr_t handle)
{
    uintptr_t address = handle & HANDLE_ADDRESS_BITS;
    if (!address) // an empty slot would match it
        return NULL;
    bool found = false;
#ifndef KOVANE_REGISTRY_MUTEX
    for (int tries = 0; tries < 8; ++tries) {
        uintptr_t before = word_load(&version, ORDER_ACQUIRE);
        if (before & 1) {
            cpu_pause();
            continue;
        }
        found = holds(current(ORDER_ACQUIRE), handle);
        if (word_load(&version, ORDER_RELAXED) == before)
            return found ? (hash_table *)address : NULL;
    }
#endif
    lock();
    found = holds(current(ORDER_RELAXED), handle);
    unlock();
    return found ? (hash_table *)address : NULL;
}

#ifdef KOVANE_TEST_HOOKS
uintptr_t registry_check_for(uint32_t generation)
{
    return check_bits_of(shuffled(generation, process_secret()));
}

void registry_flush(void)
{
    lock();
    slot_array *a = current(ORDER_RELAXED);
    if (live == 0) {
        pointer_store(&current_array, NULL, ORDER_RELAXED);
    } else {
        slot_array *keep = a;
        a = a->outgrown;
        keep->outgrown = NULL;
    }
    while (a) {
        slot_array *older = a->outgrown;
        mem_free(a);
        a = older;
    }
    unlock();
}
#endif
