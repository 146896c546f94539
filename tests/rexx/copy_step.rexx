/* Stepping through an array with arrdoover and copying it with arrcopy.
   Keys come in walk order: ascending bucket, newest first within a bucket.
   "a" and " !" share bucket 97, "b" and ' "' share bucket 98, "c" is in 99,
   so these keys show the order exactly. Covered: restarts, the end of a
   walk, the empty key, long keys, changes made while a walk is under way
   (a loop that drops each key it is given still visits every key once), and
   where a copy's walk stands. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

/* An empty array ends at once, every time; so does one with only a default */
e = arrnew()
f = f + expect(arrdoover(e), '', 'empty array: first call')
f = f + expect(arrdoover(e), '', 'empty array: second call')
f = f + expect(arrdoover(e, 'restart'), '', 'empty array: restart')
f = f + expect(arrdoover(arrnew('dflt')), '', 'array with only a default')

/* Successive calls, the wrap to the start, and restarts */
h = arrnew()
call arrset h, 'b', 2
call arrset h, 'a', 1
f = f + expect(arrdoover(h), 'a', 'a before b: call 1')
f = f + expect(arrdoover(h), 'b', 'a before b: call 2')
f = f + expect(arrdoover(h), '', 'a before b: call 3 is the end')
f = f + expect(arrdoover(h), 'a', 'a before b: call 4 starts again')
f = f + expect(arrdoover(h, 'x'), 'a', 'restart with "x" after a')
f = f + expect(arrdoover(h, ''), 'a', 'restart with "" after a')
f = f + expect(arrdoover(h, 0), 'a', 'restart with 0 after a')
f = f + expect(arrdoover(h), 'b', 'step after the restarts')
f = f + expect40('arrdoover(h, 1, 2)', 'arrdoover(a1, 1, 2)', h)
f = f + expect40('arrdoover()', 'arrdoover()')
f = f + expect(arrdoover(h), '', 'refused arrdoover calls kept the position at b')

/* Shared buckets; updates never move a key, dropping and setting again
   links it anew at the head of its bucket */
s = arrnew()
call arrset s, 'a', 1
call arrset s, ' !', 2
call arrset s, 'b', 3
f = f + expect(walk(s), ' !|a|b', 'newest first within a bucket')
f = f + expect(arrdoover(s, 'r'), ' !', 'first key')
call arrset s, ' !', 'new value'
call arrset s, 'a', copies('long value ', 40)
f = f + expect(arrdoover(s), 'a', 'updating values between steps')
f = f + expect(walk(s), ' !|a|b', 'updated keys keep their place')
call arrdrop s, 'a'
call arrset s, 'a', 1
f = f + expect(walk(s), 'a| !|b', 'a key set again after a drop goes to the head')

/* Keys added during a walk: those in later buckets are still visited,
   those in the current bucket or earlier ones are not */
w = arrnew()
call arrset w, 'b', 1
f = f + expect(arrdoover(w), 'b', 'walk at b')
call arrset w, 'a', 1
call arrset w, ' "', 1
call arrset w, 'c', 1
f = f + expect(arrdoover(w), 'c', 'key added in a later bucket is visited')
f = f + expect(arrdoover(w), '', 'keys added in this or earlier buckets are not')
f = f + expect(walk(w), 'a| "|b|c', 'all four keys on the next walk')

/* The empty key is produced as the empty string, like the end */
z = arrnew()
call arrset z, '', 'v'
f = f + expect(arrdoover(z), '', 'only the empty key: the key')
f = f + expect(arrdoover(z), '', 'only the empty key: the end')
call arrset z, 'a', 1
f = f + expect(arrdoover(z), '', 'after the end the walk starts at the empty key')
f = f + expect(arrdoover(z), 'a', 'then the key after it')
f = f + expect(arrdoover(z), '', 'then the end')

/* Keys of every length and byte come back whole */
lk.1 = xrange('00'x, 'ff'x)
lk.2 = left(copies(xrange('a', 'z'), 20), 255)
lk.3 = left(copies(xrange('a', 'z'), 20), 257)
lk.4 = left(copies(xrange('00'x, 'ff'x), 2), 300)
lk.5 = copies('k', 1500)
lk.0 = 5
do i = 1 to lk.0
  one = arrnew()
  call arrset one, lk.i, 'v'
  f = f + expect(arrdoover(one), lk.i, 'key of' length(lk.i) 'bytes from arrdoover')
  f = f + expect(arrdoover(one), '', 'end after the key of' length(lk.i) 'bytes')
end

/* The name the library keeps the walk position under is an ordinary key */
p = arrnew()
call arrset p, 'a', 1
call arrset p, 'kovane_pk', copies('ff'x, length(p))
f = f + expect(arrdoover(p), 'a', 'key kovane_pk: first step')
call arrset p, 'kovane_pk', copies('00'x, length(p))
f = f + expect(arrdoover(p), 'kovane_pk', 'key kovane_pk: its own turn')
f = f + expect(arrdoover(p), '', 'key kovane_pk: the end')
f = f + expect(arrget(p, 'kovane_pk'), copies('00'x, length(p)), 'key kovane_pk keeps its value')

/* A loop that drops every key it is given visits each key exactly once */
d = arrnew()
all = 0
do i = 1 to 400
  call addkey d, 'k' || i
end
call addkey d, 'a'
call addkey d, ' !'
call addkey d, '00'x || 'a'
call addkey d, '!' || '1f'x
call addkey d, 'b'
call addkey d, ' "'
call addkey d, xrange('00'x, 'ff'x)
call addkey d, copies('long', 300)
seen. = 0
visits = 0
do forever
  k = arrdoover(d)
  if k == '' | visits > 2 * all then leave
  visits = visits + 1
  seen.k = seen.k + 1
  call arrdrop d, k
end
f = f + expect(visits, all, 'drop-while-walking: number of steps')
missed = 0
do i = 1 to all
  k = added.i
  if seen.k \= 1 then missed = missed + 1
end
f = f + expect(missed, 0, 'drop-while-walking: keys not seen exactly once')
f = f + expect(walk(d), '', 'drop-while-walking: the array is empty afterwards')

/* Dropping the key the walk stands on moves the walk back to the key
   before it, so the next step gives what would have come next */
f = f + dropcase(2, "call arrdrop a1, 'a'", 'b', 'drop the current key')
f = f + dropcase(1, "call arrdrop a1, ' !'", 'a', 'drop the first key')
f = f + dropcase(3, "call arrdrop a1, 'b'", 'c', 'drop the first key of a bucket')
f = f + dropcase(4, "call arrdrop a1, 'c'", '', 'drop the last key')
f = f + dropcase(2, "call arrdrop a1, 'a', ' !'", 'b', 'drop the current key, then the one before')
f = f + dropcase(2, "call arrdrop a1, ' !', 'a'", 'b', 'drop the key before, then the current one')
f = f + dropcase(2, "call arrdrop a1, 'b'", 'c', 'drop the key after the current one')
f = f + dropcase(2, "call arrdrop a1, 'a'; call arrset a1, 'a', 9", 'b', 'drop the current key, set it again')
f = f + dropcase(3, "call arrdrop a1, 'b', 'a', ' !'", 'c', 'drop every key up to the current one')

/* arrcopy: same keys, values and default; the copy is independent */
src = arrnew('dflt')
call arrset src, 'a', 1
call arrset src, ' !', 2
call arrset src, 'b', left(copies(xrange('00'x, 'ff'x), 2), 300)
call arrset src, 'empty value', ''
call arrset src, '', 'empty key'
call arrset src, xrange('00'x, 'ff'x), copies('v', 256)
f = f + expect(arrdoover(src), '', 'source walk at its first key, the empty one')
c = arrcopy(src)
f = f + expect(length(c), length(src), 'arrcopy gives a handle')
f = f + expect(c \== src, 1, 'the copy has a handle of its own')
f = f + expect(arrdoover(src), ' !', 'arrcopy leaves the source walk where it was')
f = f + expect(samearray(src, c), '', 'the copy holds the same keys and values')
f = f + expect(arrget(c, ''), 'empty key', 'the copy holds the empty key')
f = f + expect(arrget(c, 'absent'), 'dflt', 'the copy has the default')
f = f + expect(arrin(c, 'empty value'), '1', 'the copy keeps a key with the empty value')
call arrset c, 'a', 'changed'
call arrset c, 'new', 1
call arrdrop c, 'b'
call arrdefault c, 'other'
f = f + expect(arrget(src, 'a'), '1', 'changing the copy leaves the source value')
f = f + expect(arrin(src, 'new'), '0', 'a key added to the copy is not in the source')
f = f + expect(arrin(src, 'b'), '1', 'a key dropped from the copy stays in the source')
f = f + expect(arrget(src, 'absent'), 'dflt', 'the copy default changed, not the source one')
c2 = arrcopy(src)
call arrset src, 'a', 'source changed'
call arrdrop src
f = f + expect(arrget(c2, 'a'), '1', 'dropping the source leaves the copy')
f = f + expect(arrget(c2, 'absent'), 'dflt', 'dropping the source leaves the copy default')
f = f + expect(arrin(c2, 'b', ' !', ''), '1', 'dropping the source leaves the copy keys')

o = arrnew()
call arrset o, 'a', 1
call arrset o, ' !', 2
call arrset o, 'b', 3
f = f + expect(walk(arrcopy(o)), 'a| !|b', 'keys sharing a bucket come reversed in a copy')
f = f + expect(walk(arrcopy(arrcopy(o))), ' !|a|b', 'a copy of a copy has the source order')
f = f + expect(walk(arrcopy(arrnew())), '', 'a copy of an empty array is empty')
f = f + expect(arrget(arrcopy(o), 'absent'), '', 'a copy of an array with no default has none')
f = f + expect40('arrcopy()', 'arrcopy()')
f = f + expect40('arrcopy(h, x)', 'arrcopy(a1, "x")', o)

/* Wherever the source's walk stood, the copy's walk starts at its first
   key: keys that share a bucket stand in the copy reversed, so going on
   from the copy's entry for the same key would repeat some keys and skip
   others. It never reaches back into the source. */
f = f + expect(walk(o), ' !|a|b', 'source order for the position cases')
do steps = 0 to 4
  do dropsource = 0 to 1
    f = f + expect(copywalk(steps, dropsource), 'a| !|b',,
      'source walked' steps 'steps (dropped:' dropsource'): the copy starts at its first key')
  end
end
/* 3,000 keys, many sharing buckets: after any number of source steps the
   copy's walk hands out every key once */
big = arrnew()
do i = 1 to 3000
  call arrset big, 'key'i, i
end
bad = ''
do steps = 1 to 4
  call arrdoover big
  cb = arrcopy(big)
  if walkcount(cb) \== 3000 then bad = bad steps
  call arrdrop cb
end
f = f + expect(bad, '', 'a copy of 3,000 keys walks every key once after 1 to 4 source steps')
f = f + expect(arrdoover(big) \== '', 1, 'the source goes on with its own walk')
call arrdrop big
src = arrnew()
call arrset src, 'a', 1
call arrset src, 'b', 2
call arrdoover src
cp = arrcopy(src)
f = f + expect(arrdoover(src), 'b', 'source steps on by itself after the copy')
f = f + expect(arrdoover(cp), 'a', 'the copy starts at its first key')
f = f + expect(arrdoover(cp), 'b', 'the copy steps on by itself')
f = f + expect(arrdoover(cp), '', 'the copy reaches its own end')
f = f + expect(arrdoover(src), '', 'the source reaches its own end')

exit summary('copy_step', f)

/* addkey(h, key): sets key in h and records it in added. */
addkey: procedure expose all added.
all = all + 1
added.all = arg(2)
call arrset arg(1), arg(2), all
return

/* dropcase(steps, drops, want, label): an array with the keys " !", "a",
   "b", "c" (walk order), the walk advanced by steps calls, then the
   statements in drops run with A1 as the handle; the next step must give
   want. */
dropcase: procedure
parse arg steps, drops, want, label
a1 = arrnew()
call arrset a1, 'a', 1
call arrset a1, ' !', 2
call arrset a1, 'b', 3
call arrset a1, 'c', 4
do steps
  call arrdoover a1
end
interpret drops
next = arrdoover(a1)
call arrdrop a1
return expect(next, want, label)

/* walkcount(h): how many distinct keys a walk of h from where it stands
   hands out before its end; -1 when one comes twice. */
walkcount: procedure
parse arg h
seen. = 0
n = 0
do forever
  k = arrdoover(h)
  if k == '' then leave
  if seen.k then return -1
  seen.k = 1
  n = n + 1
end
return n

/* copywalk(steps, dropsource): a source with " !", "a", "b" in walk
   order is advanced by steps calls, then copied; the source is dropped
   when dropsource is 1. Returns the keys the copy's walk gives from there
   to its end, joined by "|". */
copywalk: procedure
parse arg steps, dropsource
s = arrnew()
call arrset s, 'a', 1
call arrset s, ' !', 2
call arrset s, 'b', 3
do steps
  call arrdoover s
end
c = arrcopy(s)
if dropsource then call arrdrop s
keys = ''
sep = ''
do n = 1 to 10
  k = arrdoover(c)
  if k == '' then leave
  keys = keys || sep || k
  sep = '|'
end
call arrdrop c
if \dropsource then call arrdrop s
return keys
