/* The element functions: arrnew, arrset, arrget, arrdefault, arrin and
   arrdrop, called from a REXX program as a user writes them. Keys and values
   are byte strings: the empty string, NUL and high bytes, letter case and
   numeric-looking strings all count byte for byte, and results longer than
   the 256-byte buffer Regina supplies come back whole. Every call that the
   functions refuse is REXX error 40 and leaves the array as it was. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

/* arrnew: a pointer-size handle, a new one each time */
h = arrnew()
hs = length(h)
f = f + expect(hs = 4 | hs = 8, 1, 'arrnew() gives a pointer-size handle, length' hs)
f = f + expect(arrnew() \== h, 1, 'two arrnew() calls give different handles')
f = f + expect(length(arrnew('dflt')), hs, 'arrnew(default) gives a handle')
f = f + expect40('arrnew(1, 2)', 'arrnew(1, 2)')

/* set, replace, get; absent keys without a default read empty */
f = f + expect(arrset(h, 'colour', 'red'), '0', 'arrset result')
f = f + expect(arrget(h, 'colour'), 'red', 'arrget of a key just set')
call arrset h, 'colour', 'blue'
f = f + expect(result, '0', 'call arrset sets RESULT to 0')
f = f + expect(arrget(h, 'colour'), 'blue', 'setting a key again replaces its value')
f = f + expect(arrget(h, 'absent'), '', 'absent key with no default')
f = f + expect(raises('arrget(a1, "absent")', h), 0, 'arrget of an absent key is no error')

/* Keys that look alike are distinct keys: each gets its own value */
key.1 = ''
key.2 = '00'x
key.3 = '0000'x
key.4 = 'a'
key.5 = 'A'
key.6 = 'a '
key.7 = ' a'
key.8 = '1'
key.9 = '01'
key.10 = '1.0'
key.11 = 'ff'x
key.12 = '80'x
key.13 = 'a' || '00'x || 'b'
key.14 = 'a' || '00'x || 'c'
key.15 = xrange('00'x, 'ff'x)
key.16 = reverse(xrange('00'x, 'ff'x))
key.17 = left(copies(xrange('a', 'z'), 100), 2000)
key.18 = left(copies(xrange('a', 'z'), 100), 2001)
key.0 = 18
k = arrnew()
do i = 1 to key.0
  call arrset k, key.i, 'value' i
end
do i = 1 to key.0
  f = f + expect(arrget(k, key.i), 'value' i, 'arrget of key' show(key.i))
  f = f + expect(arrin(k, key.i), '1', 'arrin of key' show(key.i))
end
f = f + expect(arrin(k, '000000'x), '0', 'a longer run of NULs is another key')
f = f + expect(arrin(k, 'B'), '0', 'an unset letter-case variant is absent')
f = f + expect(arrget(k, 1), 'value 8', 'a number argument is the key of its digits')

/* Values come back whole, whatever their bytes and length; 256 bytes fit
   Regina's own result buffer, longer ones need a buffer of their own */
val.1 = ''
val.2 = '00'x
val.3 = 'trailing blanks  '
val.4 = xrange('00'x, 'ff'x)
val.5 = left(copies(xrange('a', 'z'), 20), 255)
val.6 = left(copies(xrange('a', 'z'), 20), 256)
val.7 = left(copies(xrange('a', 'z'), 20), 257)
val.8 = left(copies(xrange('00'x, 'ff'x), 2), 300)
val.9 = copies(xrange('00'x, 'ff'x), 40)
val.0 = 9
v = arrnew()
do i = 1 to val.0
  call arrset v, 'v' i, val.i
end
do i = 1 to val.0
  f = f + expect(arrget(v, 'v' i), val.i, 'value of' length(val.i) 'bytes' show(val.i))
end
call arrset v, 'v 8', 'short again'
f = f + expect(arrget(v, 'v 8'), 'short again', 'a long value replaced by a short one')
call arrset v, 'v 2', val.9
f = f + expect(arrget(v, 'v 2'), val.9, 'a short value replaced by a long one')

/* The empty key is a key like any other; left out, the key is refused */
e = arrnew()
f = f + expect(arrin(e, ''), '0', 'a new array lacks the empty key')
call arrset e, '', 'empty key'
f = f + expect(arrget(e, ''), 'empty key', 'arrset(h, "", v) stores the empty key')
f = f + expect40('arrset(h, , v)', 'arrset(a1, , "other")', e)
f = f + expect(arrget(e, ''), 'empty key', 'refused arrset left the empty key alone')

/* Defaults: from arrnew, from arrdefault, and the empty value versus the
   default */
d = arrnew('dflt')
f = f + expect(arrget(d, 'absent'), 'dflt', 'arrnew(default): absent key reads the default')
f = f + expect(arrin(d, 'absent'), '0', 'the default does not make a key present')
call arrset d, 'k', ''
f = f + expect(arrin(d, 'k'), '1', 'a key set to the empty value is present')
f = f + expect(arrget(d, 'k'), '', 'a key with the empty value reads empty, not the default')
call arrset d, 'k', 'full'
call arrset d, 'k', ''
f = f + expect(arrget(d, 'k'), '', 'a value emptied again reads empty')
f = f + expect(arrget(arrnew(''), 'absent'), '', 'arrnew("") gives an empty default')
f = f + expect(arrget(arrnew(val.8), 'absent'), val.8, 'a 300-byte default from arrnew')

a = arrnew()
f = f + expect(arrdefault(a, 'x'), '0', 'arrdefault result')
f = f + expect(arrget(a, 'absent'), 'x', 'arrdefault(h, "x") sets the default')
call arrdefault a, 'y'
f = f + expect(arrget(a, 'absent'), 'y', 'a second arrdefault replaces the default')
f = f + expect40('arrdefault(h)', 'arrdefault(a1)', a)
f = f + expect40('arrdefault(h, x, y)', 'arrdefault(a1, "x", "z")', a)
f = f + expect40('arrdefault()', 'arrdefault()')
f = f + expect(arrget(a, 'absent'), 'y', 'refused arrdefault calls kept the default')
call arrdefault a, val.7
f = f + expect(arrget(a, 'absent'), val.7, 'a 257-byte default')
call arrdefault a, ''
f = f + expect(arrget(a, 'absent'), '', 'arrdefault(h, "") removes the default')
call arrdefault a, ''
f = f + expect(arrget(a, 'absent'), '', 'arrdefault(h, "") without a default')
call arrdefault d, ''
f = f + expect(arrget(d, 'absent'), '', 'arrdefault(h, "") removes a default from arrnew')

/* Argument counts and left-out keys; none of the refused calls adds a key */
c = arrnew()
bad.1 = 'arrset()'
bad.2 = 'arrset(a1)'
bad.3 = 'arrset(a1, "k")'
bad.4 = 'arrset(a1, "k", "v", "x")'
bad.5 = 'arrget()'
bad.6 = 'arrget(a1)'
bad.7 = 'arrget(a1, "k", "x")'
bad.8 = 'arrin()'
bad.9 = 'arrin(a1)'
bad.10 = 'arrin(a1, , "k")'
bad.11 = 'arrdrop()'
bad.0 = 11
do i = 1 to bad.0
  f = f + expect40(bad.i, bad.i, c)
end
f = f + expect(arrin(c, 'k'), '0', 'refused calls added no key k')

/* arrin: every key must be present; a left-out key after the first is
   tested as the empty key */
n = arrnew('default is not a key')
call arrset n, 'a', 1
call arrset n, 'b', 2
in.1 = "'a'";               in.1.want = 1
in.2 = "'c'";               in.2.want = 0
in.3 = "'a', 'b'";          in.3.want = 1
in.4 = "'a', 'c'";          in.4.want = 0
in.5 = "'c', 'a'";          in.5.want = 0
in.6 = "'b', 'a', 'b', 'a'"; in.6.want = 1
in.7 = "'a', , 'b'";        in.7.want = 0
in.8 = "'a', ''";           in.8.want = 0
in.0 = 8
do i = 1 to in.0
  interpret 'got = arrin(n,' in.i')'
  f = f + expect(got, in.i.want, 'arrin(h,' in.i') without the empty key')
end
call arrset n, '', 'now present'
f = f + expect(arrin(n, 'a', , 'b'), '1', 'arrin(h, a, , b) with the empty key present')
f = f + expect(arrin(n, 'a', ''), '1', 'arrin(h, a, "") with the empty key present')

/* arrdrop of keys: absent keys are passed over, a left-out key is the
   empty key, the default stays */
r = arrnew('dflt')
call arrset r, 'a', 1
call arrset r, 'c', 3
call arrset r, '', 'e'
f = f + expect(arrdrop(r, 'a', 'b'), '0', 'arrdrop(h, a, b) with b absent')
f = f + expect(arrin(r, 'a'), '0', 'arrdrop dropped a although b was absent')
f = f + expect(arrin(r, 'c'), '1', 'arrdrop left c')
f = f + expect(arrdrop(r, 'x', , 'y'), '0', 'arrdrop with a left-out key')
f = f + expect(arrin(r, ''), '0', 'a left-out key drops the empty key')
f = f + expect(arrget(r, 'a'), 'dflt', 'dropping keys keeps the default')
f = f + expect(arrdrop(arrnew(), 'nothing'), '0', 'dropping from an empty array')
call arrdrop r, 'c'
call arrdrop r, 'c'
f = f + expect(arrin(r, 'c'), '0', 'dropping a key twice')
call arrset r, 'c', 'again'
f = f + expect(arrget(r, 'c'), 'again', 'a dropped key can be set again')

/* The name the library keeps its default under is an ordinary key */
s = arrnew('D')
call arrset s, 'kovane_dft', 'own'
f = f + expect(arrget(s, 'kovane_dft'), 'own', 'key kovane_dft reads its own value')
f = f + expect(arrget(s, 'absent'), 'D', 'setting key kovane_dft leaves the default')
call arrdrop s, 'kovane_dft'
f = f + expect(arrin(s, 'kovane_dft'), '0', 'key kovane_dft can be dropped')
f = f + expect(arrget(s, 'absent'), 'D', 'dropping key kovane_dft leaves the default')
t = arrnew()
call arrset t, 'kovane_dft', 'own'
f = f + expect(arrget(t, 'absent'), '', 'key kovane_dft does not make a default')

/* arrdrop with the handle alone ends the array */
z = arrnew('dflt')
call arrset z, 'k', 'v'
f = f + expect(arrdrop(z), '0', 'arrdrop(h) result')
f = f + expect40('arrget of a dropped array', 'arrget(a1, "k")', z)

/* Regina drops left-out arguments at the end of a call, which the docs
   warn of: arrset(h, 'k', ) is a two-argument call, arrdrop(h, ) drops
   the whole array, arrdoover(h, ) does not restart */
t = arrnew()
call arrset t, '', 'e'
call arrset t, 'a', 1
f = f + expect40("arrset(h, 'k', )", 'arrset(a1, "k", )', t)
f = f + expect(arrin(t, 'k'), '0', "arrset(h, 'k', ) stored nothing")
call arrset t, 'b', 2
first = arrdoover(t, 'restart')
f = f + expect(arrdoover(t, ) \== first, '1', 'arrdoover(h, ) goes on, it does not restart')
x = arrdrop(t, )
f = f + expect40("arrdrop(h, ) dropped the whole array", 'arrin(a1, "a")', t)

exit summary('element', f)
