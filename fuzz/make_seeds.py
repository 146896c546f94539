#!/usr/bin/env python3
"""make_seeds.py - writes the seed inputs that take both fuzz targets
through a table's lookup index: built once a chain is 3 long (the test
builds' trigger), grown many times, walked and dropped from under a walk,
copied, and out of memory at its allocations (so set aside, then built
again once the count has doubled); and the REXX target through arrcount,
arrkeys in every order and its refusals, and the refusal record that
arrerror reads, arrtostem's rarest causes among them. The targets read
their input through libFuzzer's FuzzedDataProvider: integers from the
end, strings from the front. So each seed is a plan of choices written the way the target reads
them, with the little state that decides how many bytes a choice takes
(tables, cursors, arrays, where a walk stands) tracked here. The seeds are
only inputs: should a target's decoding change, they still run, they just
mean something else.
    python3 fuzz/make_seeds.py fuzz/corpus/store fuzz/corpus/rexx
"""
import os
import sys


class Encoder:
    """Choices in the order the target makes them."""

    def __init__(self):
        self.front = bytearray()  # strings, read from the start
        self.back = []            # integers, read from the end

    def int(self, value, lo, hi):
        assert lo <= value <= hi, (value, lo, hi)
        span, v, size = hi - lo, value - lo, 0
        while size < 8 and (span >> (8 * size)) > 0:
            size += 1
        # The first byte read, the last of the input, is the most significant.
        self.back += [(v >> (8 * (size - 1 - i))) & 0xFF for i in range(size)]

    def bool(self, b):
        self.int(1 if b else 0, 0, 255)

    def string(self, s, longest):
        assert len(s) < longest and b'\\' not in s
        self.front += s + b'\\x'  # a backslash and another byte end it

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


def rule_bucket(k):
    h = 0
    for c in k:
        h = (2 * h + c) % 1013
    return h


ALPHABET = [0x00, 0xFF, ord('a'), ord('b'), ord(' '), ord('!')]


def long_keys(pads):
    """Keys past 16 bytes, which the index hashes another way: "a" behind
    that many NULs, all in the chain of "a"."""
    return [([2], pad, bytes(pad) + b'a') for pad in pads]


def keys(count, pad_limit):
    """count distinct keys as the targets spell them: (symbols, pad, bytes),
    up to three alphabet bytes behind `pad` leading NULs. Keys of one
    bucket differ in their pad, so chains grow long."""
    out, seen = [], set()
    for pad in range(0, pad_limit + 1):
        for n in range(0, 4):
            for i in range(6 ** n):
                sym = [(i // 6 ** j) % 6 for j in range(n)]
                k = bytes(pad) + bytes(ALPHABET[s] for s in sym)
                if k not in seen:
                    seen.add(k)
                    out.append((sym, pad, k))
                if len(out) == count:
                    return out
    raise ValueError("not enough keys")


class Walk:
    """A table's keys in walk order: ascending bucket, newest first."""

    def __init__(self):
        self.linked, self.links = {}, 0

    def add(self, k):
        if k not in self.linked:
            self.links += 1
            self.linked[k] = self.links

    def order(self):
        return sorted(self.linked, key=lambda k: (rule_bucket(k), -self.linked[k]))

    def after(self, k):
        o = self.order()
        i = o.index(k) + 1 if k is not None else 0
        return o[i] if i < len(o) else None

    def before(self, k):
        o = self.order()
        i = o.index(k)
        return o[i - 1] if i > 0 else None


# ---- store_fuzz ----------------------------------------------------------

class Store:
    """One table at a time (index 0), one cursor on it."""

    def __init__(self):
        self.e = Encoder()
        self.walk = None
        self.cursor = None  # None: no cursor; else [key or None]

    def failure(self, fail):
        if not fail:
            self.e.int(1, 0, 5)
            return
        nth, sticky = fail
        self.e.int(0, 0, 5)
        self.e.int(min(nth, 3), 1, 3)
        if nth >= 3:
            self.e.int(nth - 3, 0, 5)
        self.e.bool(sticky)

    def new(self):
        self.e.int(0, 0, 15)
        self.failure(None)
        self.walk, self.cursor = Walk(), None

    def delete(self):
        self.e.int(1, 0, 15)
        self.e.int(0, 0, 3)
        self.walk = None

    def key(self, sym, pad):
        self.e.int(len(sym), 0, 3)
        for s in sym:
            self.e.int(s, 0, 5)
        if pad:
            self.e.int(0, 0, 7)
            self.e.int(pad, 1, 110)
        else:
            self.e.int(1, 0, 7)

    def set(self, k, value=b'v', fail=None):
        """A set that must succeed: failures only past its own two
        allocations, which the index's come after."""
        self.e.int(2, 0, 15)
        self.key(k[0], k[1])
        if value == b'':
            self.e.int(0, 0, 7)
        else:
            self.e.int(1, 0, 7)
            self.e.string(value, 12)
        assert not fail or fail[0] > 1 + (value != b'')
        self.failure(fail)
        self.walk.add(k[2])

    def drop(self, k):
        assert not self.cursor or self.cursor[0] != k[2]
        self.e.int(8, 0, 15)
        if self.cursor:
            self.e.int(1, 0, 3)
        self.key(k[0], k[1])
        self.walk.linked.pop(k[2], None)

    def drop_under_cursor(self):
        at = self.cursor[0]
        assert at is not None
        self.e.int(8, 0, 15)
        self.e.int(0, 0, 3)
        self.e.bool(True)
        self.cursor[0] = self.walk.before(at)
        del self.walk.linked[at]

    def step(self):
        self.e.int(10, 0, 15)
        if self.cursor is None:
            self.cursor = [None]
        else:
            self.e.int(1, 0, 3)  # no second cursor
        self.cursor[0] = self.walk.after(self.cursor[0])

    def check_walk(self):
        self.e.int(13, 0, 15)


def store_grow_walk_drop():
    """One table grown to 260 keys (its groups doubled five times), long
    keys among them, walked whole now and then; then keys dropped by turns
    from under the cursor and by key; then new keys, into the slots the
    dropped ones freed."""
    s = Store()
    s.new()
    ks = keys(300, 100)
    ks = ks[:100] + long_keys(range(20, 110, 6)) + ks[100:]
    for i, k in enumerate(ks[:260]):
        s.set(k, b'v%d' % (i % 10) if i % 5 == 0 else b'')
        if i % 97 == 0:
            s.check_walk()
    for _ in range(5):
        s.step()
    for i, k in enumerate(ks[:120]):
        if i % 2 and s.cursor[0] is not None:
            s.drop_under_cursor()
            s.step()
        elif k[2] in s.walk.linked and k[2] != s.cursor[0]:
            s.drop(k)
        if s.cursor[0] is None:
            s.step()
        if i % 50 == 0:
            s.check_walk()
    s.check_walk()
    for k in ks[260:]:
        s.set(k, b'')
    return s.e.data()


# Out-of-memory cases shared by both targets: (keys, {key: (nth, sticky)},
# {key: keys dropped after it}).
BUILD_FAILURES = [(10, {3: (nth, sticky)}, {})
                  for nth in range(3, 8) for sticky in (False, True)]
GROWTH_FAILURES = [(30, {14: (3, False)}, {}),
                   (40, {14: (3, False)}, {20: [2, 6]}),  # drops while set aside
                   (70, {14: (3, False), 29: (3, True)}, {}),
                   (60, {26: (3, False)}, {}),
                   (30, {14: (4, True), 15: (3, False)}, {})]


def store_tables(cases):
    """Tables one after another, the index's allocations made to fail as
    `cases` say: per table its key count, key number -> (failing attempt,
    sticky), and key number -> keys dropped after it. Values are never
    empty, so a new key makes two allocations before the index's. Keys are
    numbered from 1 as they go in; the first three share a chain, so the
    third builds the index (2 groups, which double at 14 keys, 4 at 26, 8
    at 50, 16 at 99), and the fourth joins that chain."""
    s = Store()
    ks = keys(300, 60)
    order = [k for k in ks if rule_bucket(k[2]) == 0][:4] + \
            [k for k in ks if rule_bucket(k[2]) != 0]
    for count, failures, drops in cases:
        s.new()
        for i, k in enumerate(order[:count], 1):
            s.set(k, fail=failures.get(i))
            for j in drops.get(i, []):
                s.drop(order[j - 1])
        s.check_walk()
        s.delete()
    return s.e.data()


def store_build_out_of_memory():
    """Built by key 3: its attempts 3 to 6 are the side table, the entry,
    the header, the groups; each fails once, and from there on, and a 7th
    is past them all. A failed header is tried again by key 4, whose chain
    is long too; failed groups by key 7, once the count has doubled."""
    return store_tables(BUILD_FAILURES)


def store_grow_out_of_memory():
    """Key 14 cannot double the groups: set aside at 14, built again by key
    29 (or later, when keys were dropped meanwhile), or, when that fails
    too, by key 59. Key 26 cannot double them the second time: built again
    by key 53. A failure past the doubling's one allocation, and one on a
    key that makes none, fail nothing. Then 150 keys with failures armed
    all along, which hit only the doubling at 14 and the one at 99."""
    long_run = {i: (3 + i % 2, i % 3 == 0) for i in range(20, 150, 7)}
    long_run.update({14: (3, False), 29: (4, True), 99: (3, True)})
    return store_tables(GROWTH_FAILURES + [(150, long_run, {})])


def store_too_large():
    """An index too large to build: the seed's length makes the target cap
    the index at 20 entries (a multiple of 3, 14 past one of 32). Twenty
    keys of chains of their own, then three of one chain, whose third
    finds 23 entries: set aside, for good. Drops bring the count to 10
    and a set to 11, still set aside; two more drops and a set bring it
    to 10, half the cap, which builds it again; then it grows. Whole
    walks fill the seed out to its length."""
    s = Store()
    s.new()
    ks = keys(300, 60)
    own, seen = [], set()
    for k in ks:
        b = rule_bucket(k[2])
        if b != 0 and b not in seen:
            seen.add(b)
            own.append(k)
    chain = [k for k in ks if rule_bucket(k[2]) == 0][:3]
    for k in own[:20] + chain:
        s.set(k)
    for k in own[:13]:
        s.drop(k)
    s.set(own[20])
    for k in own[13:15]:
        s.drop(k)
    for k in own[21:40]:
        s.set(k)
    data = s.e.data()
    walk = bytes([13])  # with one table, one byte: a whole walk
    while len(data) % 3 or 6 + len(data) % 32 != 20:
        # Read from the end once the plan's own choices are spent.
        data = data[:len(s.e.front)] + walk + data[len(s.e.front):]
    return data


# ---- rexx_fuzz -----------------------------------------------------------

F = {'new': 0, 'set': 2, 'in': 8, 'drop': 9, 'doover': 12, 'copy': 16,
     'tostem': 17, 'fromstem': 19, 'keycount': 26, 'keys': 27, 'error': 29}
FUNCTION_CHOICES = 31
COUNTS = {'new': (0, 1), 'set': (3, 3), 'in': (2, 5), 'drop': (1, 4),
          'doover': (1, 2), 'copy': (1, 1), 'tostem': (2, 2),
          'fromstem': (1, 1), 'keycount': (1, 1), 'keys': (2, 3),
          'error': (0, 0)}
# Scripted reply flags, by their place in the harness's list.
FLAGS = {'OK': 0, 'NEWV': 1, 'BADN': 4, 'MEMFL': 5}
STEM_X = 0       # "x" among the harness's stem words
ORDERS = 12      # its order words: W w A a D d, " a" "D  " " w ", then bad ones


class Rexx:
    """Arrays by index in the harness's list, each with its walk and its
    walk position (None: none or at the start)."""

    def __init__(self):
        self.e = Encoder()
        self.arrays = []  # [Walk, position key]

    def call(self, f, count):
        self.e.int(5, 0, 15)  # a function call, not an interpreter step
        self.e.int(F[f], 0, FUNCTION_CHOICES - 1)
        if COUNTS[f][0] <= count <= COUNTS[f][1]:
            self.e.int(1, 0, 5)
            self.e.int(count, *COUNTS[f])
        else:
            self.e.int(0, 0, 5)
            self.e.int(count, 0, 5)

    def failure(self, fail):
        if not fail:
            self.e.int(1, 0, 4)
            return
        nth, sticky = fail
        self.e.int(0, 0, 4)
        self.e.int(min(nth, 8), 1, 8)
        if nth >= 8:
            self.e.int(nth - 8, 0, 255)
        self.e.bool(sticky)

    def handle(self, ai):
        self.e.int(3, 0, 15)
        self.e.int(0, 0, 11)
        if len(self.arrays) > 1:
            self.e.int(ai, 0, len(self.arrays) - 1)

    def make_key(self, k, longest_pad=260):
        sym, pad = k[0], k[1]
        assert pad <= longest_pad and not 40 < pad < 250
        self.e.int(len(sym), 0, 3)
        for x in sym:
            self.e.int(x, 0, 5)
        if 250 <= pad <= 260:
            self.e.int(1, 0, 15)
            self.e.int(pad, 250, 260)
        elif pad:
            self.e.int(0, 0, 15)
            self.e.int(pad, 1, 40)
        else:
            self.e.int(5, 0, 15)

    def left_out(self):
        self.e.int(0, 0, 15)

    def empty(self):
        self.e.int(1, 0, 15)

    def stem(self, word=STEM_X):
        self.e.int(3, 0, 15)
        self.e.bool(True)
        self.e.int(word, 0, 7)

    def order(self, word):
        self.e.int(3, 0, 15)
        self.e.int(word, 0, ORDERS - 1)

    def script(self, flags, carried=0):
        """The stand-in's next replies: `carried` requests done as usual,
        then one reply per flag name."""
        self.e.int(1, 0, 15)
        self.e.bool(False)  # a script, not a dropped variable
        if carried:
            self.e.int(5, 0, 5)
            self.e.int(carried, 1, 255)
            self.e.int(len(flags), 1, 4)
        else:
            self.e.int(len(flags), 0, 4)
        for f in flags:
            self.e.int(0, 0, 8)  # a flag of the list, not any byte
            self.e.int(FLAGS[f], 0, 7)
            self.e.bool(False)

    def new(self):
        self.call('new', 0)
        self.failure(None)
        self.arrays.append([Walk(), None])

    def set(self, ai, k, v=b'v', fail=None):
        self.call('set', 3)
        self.handle(ai)
        self.e.int(3, 0, 15)
        self.e.bool(False)  # not one of the array's own keys
        self.make_key(k)
        self.e.int(3, 0, 15)
        if v == b'':
            self.e.int(0, 0, 7)
        else:
            self.e.int(1, 0, 7)
            self.e.string(v, 10)
        assert not fail or fail[0] > 1 + (v != b'')
        self.failure(fail)
        self.arrays[ai][0].add(k[2])

    def doover(self, ai):
        self.call('doover', 1)
        self.handle(ai)
        self.failure(None)
        a = self.arrays[ai]
        a[1] = a[0].after(a[1])

    def drop_current(self, ai):
        """Drops the key the array's walk stands on."""
        a = self.arrays[ai]
        assert a[1] is not None
        self.call('drop', 2)
        self.handle(ai)
        self.e.int(3, 0, 15)
        self.e.bool(True)   # a key of the array's own
        self.e.bool(True)   # the one its walk stands on
        self.failure(None)
        at = a[1]
        a[1] = a[0].before(at)
        del a[0].linked[at]

    def drop_key(self, ai, k):
        """Drops a key the array's walk does not stand on."""
        a = self.arrays[ai]
        assert a[1] != k[2]
        self.call('drop', 2)
        self.handle(ai)
        self.e.int(3, 0, 15)
        self.e.bool(False)  # a key spelled out
        self.make_key(k)
        self.failure(None)
        del a[0].linked[k[2]]

    def drop_array(self, ai):
        self.call('drop', 1)
        self.handle(ai)
        self.failure(None)
        del self.arrays[ai]

    def copy(self, ai, fail=None):
        """A copy that must succeed, unless it may fail: then it is the
        caller's to keep the array count where choices stay one byte."""
        self.call('copy', 1)
        self.handle(ai)
        self.failure(fail)
        if not fail:
            w = Walk()
            for k in self.arrays[ai][0].order():
                w.add(k)
            self.arrays.append([w, self.arrays[ai][1]])

    def variable(self, k, v=b'w'):
        """X.<key> = v in the caller's pool."""
        self.e.int(0, 0, 15)
        self.e.int(0, 0, 6)   # stem X
        self.e.int(1, 0, 7)   # with a tail
        self.make_key(k, longest_pad=17)  # tails are cut at 20 bytes
        self.e.int(1, 0, 7)
        self.e.string(v, 10)

    def keycount(self, ai):
        self.call('keycount', 1)
        self.handle(ai)
        self.failure(None)

    def keys(self, ai, order=None, stem=True, fail=None):
        """arrkeys into x., in the order of that order word or, with none,
        in walk order; with stem False the stem argument is empty."""
        self.call('keys', 2 if order is None else 3)
        self.handle(ai)
        if stem:
            self.stem()
        else:
            self.empty()
        if order is not None:
            self.order(order)
        self.failure(fail)

    def tostem(self, ai):
        self.call('tostem', 2)
        self.handle(ai)
        self.stem()
        self.failure(None)

    def error(self):
        self.call('error', 0)
        self.failure(None)

    def fromstem(self, fail):
        self.call('fromstem', 1)
        self.e.int(3, 0, 15)
        self.e.bool(True)
        self.e.int(0, 0, 7)   # "x"
        self.failure(fail)


def rexx_grow_walk_drop():
    """An array grown to 100 keys, long ones among them; 40 of its keys
    dropped from under its walk as it goes and 15 by name; given 25 new
    keys (into the slots those freed), copied with its walk position, the
    copy walked and dropped from as well."""
    r = Rexx()
    r.new()
    ks = keys(115, 40)
    ks = ks[:50] + long_keys(range(20, 41, 2)) + ks[50:]
    for i, k in enumerate(ks[:100]):
        r.set(0, k, b'v%d' % (i % 7) if i % 4 == 0 else b'')
    for i in range(40):
        # One to four steps, then the key the walk stands on: dropped keys
        # lie all along the walk, first of their chain or not.
        for _ in range(1 + i % 4):
            r.doover(0)
        if r.arrays[0][1] is None:  # the walk ended: it starts again
            r.doover(0)
        r.drop_current(0)
    named = [k for k in ks[:100] if k[2] in r.arrays[0][0].linked and
             k[2] != r.arrays[0][1]]
    for k in named[::4][:15]:
        r.drop_key(0, k)
    for k in ks[100:]:
        r.set(0, k, b'')
    r.copy(0)
    for _ in range(15):
        r.doover(1)
        if r.arrays[1][1] is None:
            r.doover(1)
        r.drop_current(1)
    return r.e.data()


def rexx_order(count):
    """Keys as store_tables numbers them: three in one chain first."""
    ks = keys(count + 60, 17)
    return ([k for k in ks if rule_bucket(k[2]) == 0][:4] +
            [k for k in ks if rule_bucket(k[2]) != 0])[:count]


def rexx_build_out_of_memory():
    """Out of memory while an array builds its index (attempts 3 to 6 of
    the third key of a chain: side table, entry, header, groups) and
    while it grows, as in store_build_out_of_memory and
    store_grow_out_of_memory (the cases of up to 40 keys, which keep the
    seed within 4096 bytes): each case in an array of its own, made and
    dropped again."""
    r = Rexx()
    order = rexx_order(40)
    growth = [c for c in GROWTH_FAILURES if c[0] <= 40]
    for count, failures, drops in BUILD_FAILURES + growth:
        r.new()
        for i, k in enumerate(order[:count], 1):
            r.set(0, k, fail=failures.get(i))
            for j in drops.get(i, []):
                r.drop_key(0, order[j - 1])
        r.drop_array(0)
    return r.e.data()


def rexx_copy_out_of_memory():
    """Out of memory while a stem's variables come in as a new indexed
    array, and while a copy builds and grows its own. The source array
    stays first in the list and no more than eight arrays live, so a handle
    is always one byte."""
    r = Rexx()
    order = rexx_order(60)
    r.new()
    r.new()
    for i, k in enumerate(order, 1):
        r.set(0, k, b'' if i % 2 else b'v')
        r.variable(k)
    # The import takes the variables in name order: one allocation for the
    # array, then per variable the pool's reply, the entry and its value;
    # the empty tail is the default, which makes the side table first. The
    # variable that completes the first chain of 3 builds the index: fail
    # its header's entry, its groups, and something further on.
    attempts, counts = 1, {}
    for t in sorted(k[2] for k in order):
        attempts += 1 + 2 + (t == b'')
        counts[rule_bucket(t)] = counts.get(rule_bucket(t), 0) + (t != b'')
        if counts[rule_bucket(t)] == 3:
            break
    for nth in (attempts + 1, attempts + 3, 47):
        r.fromstem((nth, False))   # at most 5 arrays
    for nth in (9, 21, 61):
        r.copy(0, (nth, False))    # at most 8
    return r.e.data()


def spelt(sym, pad=0):
    """A key as the targets spell it: alphabet bytes behind pad NULs."""
    return (sym, pad, bytes(pad) + bytes(ALPHABET[s] for s in sym))


def rexx_keys_and_errors():
    """arrcount and arrkeys of an array whose keys sort differently as
    signed and unsigned bytes, the empty key and keys over 256 bytes among
    them, in every order word, inside a walk, and from an empty array;
    each of arrkeys' refusals (order, empty stem, one the pool refuses
    before and part way, out of memory before the stem is touched) and
    refusals of the argument checks, each read back with arrerror."""
    r = Rexx()
    r.new()
    ks = [([], 0), ([0], 0), ([1], 0), ([2], 0), ([2, 3], 0), ([3], 0),
          ([2, 1], 0), ([5], 0), ([2], 3), ([3, 2], 250), ([1], 252)]
    for sym, pad in ks:
        r.set(0, spelt(sym, pad))
    r.keycount(0)
    for word in range(ORDERS):
        r.keys(0, word)
        r.error()
    r.doover(0)
    r.doover(0)
    r.keys(0)
    r.keycount(0)
    r.keys(0, 2, stem=False)
    r.error()
    r.keys(0, 4, fail=(1, False))  # the list: the stem stays as it was
    r.error()
    # Refused at the drop, out of memory at stem.2, refused at stem.3.
    for flags, carried in ((['BADN'], 0), (['MEMFL'], 2), (['BADN'], 3)):
        r.script(flags, carried)
        r.keys(0, 3)
        r.error()
    r.new()
    r.keys(1, 0)
    r.keycount(1)
    r.call('keys', 1)
    r.handle(1)
    r.failure(None)
    r.error()
    r.call('in', 2)
    r.handle(0)
    r.left_out()
    r.failure(None)
    r.error()
    r.keycount(0)  # worked: the record is empty again
    r.error()
    return r.e.data()


def rexx_tostem_causes():
    """arrtostem failing for its three rarest causes, each a key the pool
    refuses as a literal name (a blank), each set up by a script that
    lets the call's first requests through: KOVANE_TAIL's own name refused
    (a cause nothing names), the check of a key over 256 bytes finding its
    value gone astray, and KOVANE_TAIL not dropped again at the end."""
    r = Rexx()
    r.new()
    r.set(0, spelt([4]))
    # The drop and the set carried out; the fetch of KOVANE_TAIL refused.
    r.script(['BADN'], carried=2)
    r.tostem(0)
    r.error()
    # Six carried out, to the look at the symbolic name; then the drop of
    # KOVANE_TAIL, unset before the call, fails.
    r.script(['MEMFL'], carried=6)
    r.tostem(0)
    r.error()
    r.new()
    r.set(1, spelt([4], 258))
    # Ten carried out; then the check's drop of the compound with the
    # empty tail finds it set.
    r.script(['OK'], carried=10)
    r.tostem(1)
    r.error()
    return r.e.data()


def main():
    store_dir, rexx_dir = sys.argv[1:3]
    seeds = [(store_dir, 'index-grow-walk-drop', store_grow_walk_drop),
             (store_dir, 'index-build-out-of-memory', store_build_out_of_memory),
             (store_dir, 'index-grow-out-of-memory', store_grow_out_of_memory),
             (store_dir, 'index-too-large', store_too_large),
             (rexx_dir, 'index-grow-walk-drop', rexx_grow_walk_drop),
             (rexx_dir, 'index-build-out-of-memory', rexx_build_out_of_memory),
             (rexx_dir, 'index-copy-out-of-memory', rexx_copy_out_of_memory),
             (rexx_dir, 'keys-orders-refusals', rexx_keys_and_errors),
             (rexx_dir, 'tostem-refusal-causes', rexx_tostem_causes)]
    for d, name, make in seeds:
        data = make()
        # libFuzzer's longest input is the longest seed's, or 4096 bytes:
        # a longer seed would make every fuzzed input longer, and slower.
        assert len(data) <= 4096, (name, len(data))
        with open(os.path.join(d, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
