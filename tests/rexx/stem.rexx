/* Moving data between arrays and stem variables: arrtostem writes an array
   into a stem of the calling program (the default becomes the stem's own
   value, each key a tail) after dropping the whole stem, and arrfromstem
   builds a new array from the compound variables of a stem that are set.
   Reading back uses REXX itself: an unset tail of stem X. reads as "X."
   followed by the tail, unless the stem has a value of its own. The
   arrfromstem cases run in procedures so that the variable pool holds
   exactly the variables each case sets up. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0
hs = length(arrnew())

/* Every spelling of the stem name writes stem X.; the keys keep their case,
   everything else in the stem is gone */
h = arrnew()
call arrset h, 'a', 'lower'
call arrset h, 'B', 'upper'
name.1 = 'x'
name.2 = 'x.'
name.3 = 'X'
name.4 = 'X.'
do i = 1 to 4
  drop x.
  x.old = 'stale'
  t = 'b'
  x.t = 'stale lower b'
  f = f + expect(arrtostem(h, name.i), '0', 'arrtostem(h,' name.i') result')
  t = 'a'
  f = f + expect(x.t, 'lower', 'arrtostem(h,' name.i'): tail a')
  t = 'B'
  f = f + expect(x.t, 'upper', 'arrtostem(h,' name.i'): tail B')
  t = 'b'
  f = f + expect(x.t, 'X.b', 'arrtostem(h,' name.i'): tail b was dropped')
  f = f + expect(x.old, 'X.OLD', 'arrtostem(h,' name.i'): tail OLD was dropped')
  t = 'A'
  f = f + expect(x.t, 'X.A', 'arrtostem(h,' name.i'): tail A is unset')
end
call arrtostem h, 'My_Stem'
f = f + expect(result, '0', 'call arrtostem sets RESULT to 0')
t = 'a'
f = f + expect(my_stem.t, 'lower', 'a mixed-case stem name')

/* The default becomes the stem's own value; without one the stem has none */
x. = 'stem value'
call arrtostem arrnew(), 'x'
f = f + expect(x.anything, 'X.ANYTHING', 'no keys and no default: the stem is dropped')
f = f + expect(x., 'X.', 'no keys and no default: the stem has no value')
d = arrnew('dflt')
call arrset d, 'k', 'v'
call arrtostem d, 'x'
t = 'k'
f = f + expect(x.t, 'v', 'with a default: the key')
f = f + expect(x.other, 'dflt', 'with a default: an unset tail reads it')
f = f + expect(x., 'dflt', 'with a default: the stem value')
call arrtostem arrnew(''), 'x'
f = f + expect(x.other, '', 'an empty default makes unset tails read empty')
call arrtostem arrnew(copies('d', 300)), 'x'
f = f + expect(x.other, copies('d', 300), 'a 300-byte default')

/* Values of every byte and length, and keys of any length (the key
   "allbytes" and the rest are made of symbol characters, so each goes by
   its literal name; other keys are tested below). The name buffer starts with room for
   keys of 999 bytes after "X." when the stem argument lacks the period, and
   1000 when it has it; longer keys make it grow, and the shorter keys that
   come after must still carry the stem name. */
v = arrnew()
set.0 = 0
call setkey v, 'allbytes', xrange('00'x, 'ff'x)
call setkey v, 'b256', left(copies(xrange('a', 'z'), 20), 256)
call setkey v, 'b300', left(copies(xrange('00'x, 'ff'x), 2), 300)
call setkey v, 'empty', ''
call setkey v, 'lower', 'a lower-case key'
call setkey v, 'Mixed.Case.2', 'a key with periods'
call setkey v, '!?_@#$', 'a key of symbol characters'
call setkey v, '0', 'a digit'
do n = 998 to 1002
  call setkey v, left(copies(xrange('a', 'z'), 120), n), 'key of' n
end
call setkey v, copies('k', 1500), 'key of 1500'
call setkey v, copies('L', 3000), 'key of 3000'
do s = 1 to 3
  stemarg = word('x x. x_long_stem_name', s)
  call arrtostem v, stemarg
  do i = 1 to set.0
    t = set.i
    interpret 'got =' strip(stemarg, 'T', '.')'.t'
    f = f + expect(got, val.i, 'arrtostem(h,' stemarg'): key' show(set.i))
  end
  back = arrfromstem(stemarg)
  f = f + expect(samearray(v, back), '', 'arrfromstem('stemarg') gives back the array')
end

/* Keys of any byte: Regina refuses as a literal name any tail holding a
   byte other than the characters of REXX symbols (letters of either
   case, digits, the period and !?_@#$), and arrtostem writes those keys
   with the tail held in the variable KOVANE_TAIL. Every byte value 0 to
   255 as a key of its own and inside a longer one, and UTF-8 words, all
   reach the stem and come back through arrfromstem. */
r = arrnew()
do i = 0 to 255
  call arrset r, d2c(i), i
  call arrset r, 'k' || d2c(i) || 'k', 'in' i
end
words = "don't e-mail two%20words a=b c,d Grüße naïve 日本語 ünïcödé"
do i = 1 to words(words)
  call arrset r, word(words, i), 'word' i
end
call arrset r, 'two words', 'blank'
call arrset r, 'good', 'plain'
f = f + expect(arrtostem(r, 'x'), '0', 'arrtostem of keys of every byte')
lost = ''
do i = 0 to 255
  t = d2c(i)
  if x.t \== i then lost = lost c2x(t)
  t = 'k' || d2c(i) || 'k'
  if x.t \== 'in' i then lost = lost c2x(t)
end
do i = 1 to words(words)
  t = word(words, i)
  if x.t \== 'word' i then lost = lost c2x(t)
end
t = 'two words'
f = f + expect(x.t, 'blank', 'a key holding a blank')
f = f + expect(lost, '', 'every byte and UTF-8 word reaches the stem')
back = arrfromstem('x')
f = f + expect(samearray(r, back), '', 'keys of every byte: a round trip keeps them all')
f = f + expect(symbol('KOVANE_TAIL'), 'LIT', 'the held-tail variable is left unset')
kovane_tail = 'mine'
call arrtostem r, 'x'
f = f + expect(kovane_tail, 'mine', "the caller's KOVANE_TAIL is unchanged")
kovane_tail = ''
call arrtostem r, 'x'
f = f + expect(kovane_tail, '', "the caller's empty KOVANE_TAIL stays empty")
drop kovane_tail
call arrtostem r, 'x.y'
t = 'Y.two words'
f = f + expect(x.t, 'blank', "arrtostem(h, 'x.y'): a held tail is Y. and the key")
f = f + expect(heldinproc(r), 'kept', 'a procedure: its own KOVANE_TAIL is put back')

/* The empty key alone is passed over: as a tail it would name the stem
   itself, replace the default and reset every tail written before it.
   AAHY shares bucket 0 with the empty key and, set after it, is written
   first. A round trip keeps the default and drops the empty key. */
z = arrnew('d')
call arrset z, '', 'empty'
call arrset z, 'AAHY', 'aahy'
call arrset z, 'q', 'qq'
f = f + expect(arrtostem(z, 'x'), '0', 'arrtostem with the empty key')
f = f + expect(x.AAHY, 'aahy', 'the empty key: the tail written before it')
t = 'q'
f = f + expect(x.t, 'qq', 'the empty key: the tail written after it')
f = f + expect(x.other, 'd', 'the empty key: an unset tail reads the default')
f = f + expect(x., 'd', 'the empty key: the stem keeps the default')
back = arrfromstem('x')
f = f + expect(arrget(back, 'absent'), 'd', 'the empty key: a round trip keeps the default')
f = f + expect(walk(back), 'AAHY|q', 'the empty key: a round trip leaves it out')
call arrdrop z, 'AAHY', 'q'
call arrdefault z, ''
x. = 'stem value'
call arrtostem z, 'x'
f = f + expect(x., 'X.', 'the empty key alone and no default: the stem is dropped')

/* A stem name with a period before its last byte names a compound
   variable, which arrtostem writes as it would a stem: 'x.y' gives X.Y.
   (the tail "Y." of stem X.). Only that one variable is dropped, not the
   tails of X. or of X.Y, the default goes to it alone, and each key is
   written as the tail "Y." and the key. */
f = f + periodstem()

/* arrtostem walks with a cursor of its own */
w = arrnew()
call arrset w, 'a', 1
call arrset w, 'b', 2
call arrdoover w
call arrtostem w, 'x'
f = f + expect(arrdoover(w), 'b', 'arrtostem leaves the walk position')

/* arrfromstem takes the compound variables of the named stem only: the
   stem value as the default, each tail (the whole of it after the first
   period) as a key */
do i = 1 to 4
  a = fromstem(name.i)
  f = f + expect(length(a), hs, 'arrfromstem('name.i') gives a handle')
  f = f + expect(walk(a), '1|1.2|ABC|abc', 'arrfromstem('name.i'): the keys')
  f = f + expect(arrget(a, '1'), 'one', 'arrfromstem('name.i'): value of X.1')
  f = f + expect(arrget(a, 'ABC'), 'upper', 'arrfromstem('name.i'): value of X.ABC')
  f = f + expect(arrget(a, 'abc'), 'lower', 'arrfromstem('name.i'): value of X.abc')
  f = f + expect(arrget(a, '1.2'), 'two parts', 'arrfromstem('name.i'): value of X.1.2')
  f = f + expect(arrget(a, 'absent'), 'stem value', 'arrfromstem('name.i'): default')
end
a = fromstem('xy')
f = f + expect(walk(a), '1', 'arrfromstem(xy): the keys')
f = f + expect(arrget(a, '1'), 'other stem', 'arrfromstem(xy): value of XY.1')
f = f + expect(arrget(a, 'absent'), '', 'arrfromstem(xy): no default')

e = emptystem()
f = f + expect(length(e), hs, 'arrfromstem of an unset stem gives a handle')
f = f + expect(walk(e), '', 'arrfromstem of an unset stem: no keys')
f = f + expect(arrget(e, 'absent'), '', 'arrfromstem of an unset stem: no default')
call arrset e, 'k', 'v'
f = f + expect(arrget(e, 'k'), 'v', 'arrfromstem of an unset stem: a usable array')

o = emptyvalue()
f = f + expect(walk(o), 'E', 'arrfromstem: a tail with the empty value is a key')
f = f + expect(arrget(o, 'E'), '', 'arrfromstem: the key keeps the empty value')
f = f + expect(arrget(o, 'absent'), 'stem value', 'arrfromstem: the stem value is the default')

m = manytails(600)
f = f + expect(arrin(m, 1, 300, 600), '1', 'arrfromstem of a stem with 600 tails: keys present')
f = f + expect(arrget(m, 417), 'tail 417', 'arrfromstem of a stem with 600 tails: a value')
f = f + expect(arrin(m, 601), '0', 'arrfromstem of a stem with 600 tails: no extra key')

/* Refused calls: argument counts, an empty stem name, a name that is no
   variable name */
bad.1 = 'arrfromstem()'
bad.2 = 'arrfromstem("a", "b")'
bad.3 = 'arrfromstem("")'
bad.4 = 'arrtostem()'
bad.5 = 'arrtostem(a1)'
bad.6 = 'arrtostem(a1, "")'
bad.7 = 'arrtostem(a1, "x", "y")'
bad.8 = 'arrtostem(a1, "a b")'
bad.9 = 'arrtostem(a1, ".")'
bad.0 = 9
do i = 1 to bad.0
  f = f + expect40(bad.i, bad.i, h)
end

exit summary('stem', f)

/* periodstem(): arrtostem with the stem name 'x.y'; the failure count. */
periodstem: procedure
f = 0
x.old = 'old'
x.y.old = 'y old'
x.y. = 'before'
call arrtostem arrnew(), 'x.y'
f = f + expect(x.y., 'X.Y.', "arrtostem(h, 'x.y'): X.Y. is dropped")
f = f + expect(x.old, 'old', "arrtostem(h, 'x.y'): the tails of X. stay")
f = f + expect(x.y.old, 'y old', "arrtostem(h, 'x.y'): the tails under X.Y stay")
h = arrnew('d')
call arrset h, 'k', 'v'
call arrtostem h, 'x.y'
f = f + expect(x.y., 'd', "arrtostem(h, 'x.y'): X.Y. holds the default")
t = 'Y.k'
f = f + expect(x.t, 'v', "arrtostem(h, 'x.y'): a key is the tail Y. and the key")
f = f + expect(x.y.other, 'X.Y.OTHER', "arrtostem(h, 'x.y'): unset tails do not read the default")
f = f + expect(x.y.old, 'y old', "arrtostem(h, 'x.y'): the tails under X.Y still stay")
return f

/* setkey(h, key, value): sets key in h and records it in set. and val. */
setkey: procedure expose set. val.
n = set.0 + 1
set.0 = n
set.n = arg(2)
val.n = arg(3)
call arrset arg(1), arg(2), arg(3)
return

/* heldinproc(h): arrtostem in a procedure that has its own KOVANE_TAIL. */
heldinproc: procedure
kovane_tail = 'kept'
call arrtostem arg(1), 's'
t = 'two words'
if s.t \== 'blank' then return 'not written'
return kovane_tail

/* fromstem(stemname): arrfromstem in a pool holding X.1, X.ABC, X.abc,
   X.1.2 and a value for X. itself, and, to be left out, XY.1 and the simple
   variables X, A and B. */
fromstem: procedure
x. = 'stem value'
x.1 = 'one'
x.abc = 'upper'
t = 'abc'
x.t = 'lower'
drop t
a = 1
b = 2
x.a.b = 'two parts'
xy.1 = 'other stem'
x = 'simple variable'
return arrfromstem(arg(1))

/* emptystem(): arrfromstem of stem X. in a pool without it. */
emptystem: procedure
y.1 = 'another stem'
return arrfromstem('x')

/* emptyvalue(): arrfromstem of a stem with a value and one tail, E, that
   holds the empty string. */
emptyvalue: procedure
x. = 'stem value'
x.e = ''
return arrfromstem('x')

/* manytails(n): arrfromstem of a stem with the tails 1 to n. */
manytails: procedure
do i = 1 to arg(1)
  x.i = 'tail' i
end
drop i
return arrfromstem('x')
