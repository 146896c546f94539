/* arrkeys: an array's keys as a list stem (stem.0 the count, stem.1 to
   stem.n the keys), in walk order, ascending or descending byte order.
   The keys are every single byte, the empty key and keys that are
   prefixes of one another, so the order of unsigned bytes and of prefixes
   is seen whole; 5000 keys set in scrambled order check the sort at
   scale. The stem is dropped first and named as arrtostem names it; the
   walk position stays where it was; anything else as the order, and a bad
   stem name, are error 40 with the stem untouched. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

/* Every byte, the empty key, and prefixes around 'a' and at both ends */
h = arrnew('a default')
up.0 = 0
call add ''
do b = 0 to 255
  call add d2c(b)
  if b = 0 then call add '0000'x
  if b = 97 then do
    call add 'a' || '00'x
    call add 'aa'
    call add 'ab'
    call add 'abc'
    call add 'a' || 'ff'x
  end
  if b = 255 then call add 'ffff'x
end
n = up.0
do i = n to 1 by -1   /* set in descending order, so no order comes free */
  call arrset h, up.i, 'value' i
end
/* The walk order, as arrdoover gives it (the empty key included); the
   walk is then left standing after its second key */
k = arrdoover(h, 'restart')
do i = 1 to arrcount(h)
  wk.i = k
  k = arrdoover(h)
end
wk.0 = n
call arrdoover h, 'restart'
call arrdoover h

o.1 = 'A';     want.1 = 'up'
o.2 = ' a ';   want.2 = 'up'
o.3 = 'D';     want.3 = 'down'
o.4 = 'd  ';   want.4 = 'down'
o.5 = 'W';     want.5 = 'wk'
o.6 = 'w';     want.6 = 'wk'
o.0 = 6
do c = 1 to o.0
  drop k.
  k.99999 = 'old'
  f = f + expect(arrkeys(h, 'k.', o.c), n, 'arrkeys result with order' show(o.c))
  f = f + expect(k.0, n, 'k.0 with order' show(o.c))
  f = f + expect(symbol('k.99999'), 'LIT', 'the stem was dropped first, order' show(o.c))
  bad = 0
  do i = 1 to n
    select
      when want.c = 'up' then j = i
      when want.c = 'down' then j = n + 1 - i
      otherwise j = i
    end
    if want.c = 'wk' then expected = wk.j
    else expected = up.j
    if k.i \== expected then do
      bad = bad + 1
      if bad = 1 then say 'FAIL order' show(o.c)', key' i':' show(k.i)', want' show(expected)
    end
  end
  f = f + (bad > 0)
end
drop k.
f = f + expect(arrkeys(h, 'k'), n, 'arrkeys with the order left out')
f = f + expect(k.1 == wk.1 & k.n == wk.n, 1, 'the order left out is walk order')
f = f + expect(arrkeys(h, 'k', ), n, 'arrkeys with a left-out order')
f = f + expect(arrdoover(h), wk.3, 'the walk position stayed where it was')

/* 5000 keys set in scrambled order come out sorted */
s = arrnew()
do i = 1 to 5000
  call arrset s, 'key' || right((i * 7919) // 5000, 4, 0), i
end
call arrkeys s, 'q.', 'A'
bad = 0
do i = 1 to 5000
  if q.i \== 'key' || right(i - 1, 4, 0) then bad = bad + 1
end
f = f + expect(bad, 0, 'ascending keys out of 5000 out of place')
call arrkeys s, 'q.', 'D'
f = f + expect(q.1 q.5000 q.0, 'key4999 key0000 5000', 'descending 5000 keys')
call arrdrop s

/* An empty array, the empty key alone, a stem with a period inside */
e = arrnew('dflt')
drop z.
z.1 = 'old'
f = f + expect(arrkeys(e, 'z'), 0, 'arrkeys of an empty array')
f = f + expect(z.0 symbol('z.1'), '0 LIT', 'an empty array gives only z.0 = 0')
call arrset e, '', 'empty'
f = f + expect(arrkeys(e, 'z', 'A'), 1, 'arrkeys of the empty key alone')
f = f + expect(z.0 '['z.1']', '1 []', 'the empty key is z.1')
/* As with arrtostem, P.Q. is not a stem: the variable of that name is
   dropped, and tails under it such as P.Q.7 stay */
drop p. q
p.q. = 'old'
p.q.7 = 'old'
call arrset e, 'x', 1
f = f + expect(arrkeys(e, 'p.q', 'd'), 2, 'arrkeys into a stem with a period inside')
f = f + expect(p.q.0 p.q.1 '['p.q.2']', '2 x []', 'the list under p.q.')
f = f + expect(p.q. p.q.7, 'P.Q. old', 'p.q. dropped, p.q.7 kept')

/* Refusals leave the stem as it was */
drop r.
r.1 = 'kept'
bad.1 = 'arrkeys(a1)'
bad.2 = 'arrkeys(a1, "r", "A", "x")'
bad.3 = 'arrkeys(a1, "r", "x")'
bad.4 = 'arrkeys(a1, "r", "AD")'
bad.5 = 'arrkeys(a1, "r", "")'
bad.6 = 'arrkeys(a1, "")'
bad.7 = 'arrkeys(a1, "a b")'
bad.8 = 'arrkeys(left(a1, 3), "r")'
bad.9 = 'arrkeys()'
bad.0 = 9
do i = 1 to bad.0
  f = f + expect40(bad.i, bad.i, e)
end
f = f + expect(r.1 symbol('r.0'), 'kept LIT', 'refused calls left the stem')

exit summary('key_lists', f)

add: procedure expose up.
  i = up.0 + 1
  up.i = arg(1)
  up.0 = i
  return
