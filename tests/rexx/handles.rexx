/* Array handles: strings of the length of a pointer (4 or 8 bytes,
   whichever this build has) that name live arrays. Every function that
   takes a handle refuses, with REXX error 40, one of the wrong length and
   one of the right length that names no live array: a dropped array, all
   zero bytes, made-up bytes, bytes near a live handle's. A refusal leaves
   the live arrays as they were. A handle is just its bytes: a string with
   the same bytes names the same array. Upper-casing a handle, as arg
   does, gives a string that names no array: tried on 3000 live arrays. A
   dropped array's handle stays refused while 200 later arrays are made,
   half of them dropped again, whatever addresses they get. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

live = arrnew('dflt')
call arrset live, 'k', 'v'
call arrset live, 'j', 'w'
hs = length(live)
f = f + expect(hs = 4 | hs = 8, 1, 'handle length' hs)

dead = arrnew('dflt')
call arrset dead, 'k', 'v'
call arrdrop dead

bad.1 = dead;                    why.1 = 'a dropped array'
bad.2 = copies('00'x, hs);       why.2 = 'all zero bytes'
bad.3 = copies('ff'x, hs);       why.3 = 'all ff bytes'
bad.4 = left('kovane', hs, '!'); why.4 = 'made-up bytes'
bad.5 = reverse(live);           why.5 = 'a live handle reversed'
bad.6 = bitxor(live, '08'x);     why.6 = 'a live handle, first byte changed'
bad.7 = bitxor(reverse(live), '08'x)
bad.7 = reverse(bad.7);          why.7 = 'a live handle, last byte changed'
bad.8 = left(live, hs - 1);      why.8 = 'a live handle less its last byte'
bad.9 = live || '00'x;           why.9 = 'a live handle and one byte more'
bad.10 = '00'x || live;          why.10 = 'one byte and a live handle'
bad.11 = '0';                    why.11 = 'the flag "0" of a failed arrnew'
bad.12 = '';                     why.12 = 'the empty string'
bad.13 = copies('00'x, hs - 1);  why.13 = 'zero bytes, one too few'
bad.14 = copies('00'x, hs + 1);  why.14 = 'zero bytes, one too many'
bad.0 = 14

call.1 = 'arrset(a1, "k", "x")'
call.2 = 'arrget(a1, "k")'
call.3 = 'arrdefault(a1, "x")'
call.4 = 'arrdefault(a1, "")'
call.5 = 'arrin(a1, "k")'
call.6 = 'arrdrop(a1, "k")'
call.7 = 'arrdrop(a1)'
call.8 = 'arrcopy(a1)'
call.9 = 'arrdoover(a1)'
call.10 = 'arrdoover(a1, "restart")'
call.11 = 'arrtostem(a1, "x")'
call.0 = 11

do b = 1 to bad.0
  do c = 1 to call.0
    f = f + expect40(call.c 'with' why.b, call.c, bad.b)
  end
end
f = f + expect40('arrget with a left-out handle', 'arrget(, "k")')

/* The live array came through untouched, its walk still at the start */
f = f + expect(arrget(live, 'k'), 'v', 'live array keeps k')
f = f + expect(arrget(live, 'j'), 'w', 'live array keeps j')
f = f + expect(arrget(live, 'absent'), 'dflt', 'live array keeps its default')
f = f + expect(arrdoover(live), 'j', 'live array walk starts at its first key')
f = f + expect(arrdoover(live), 'k', 'live array walk goes on')
f = f + expect(arrdoover(live), '', 'live array walk ends')

/* A handle is its bytes */
same = x2c(c2x(live))
f = f + expect(arrget(same, 'k'), 'v', 'a rebuilt handle names the same array')
call arrset same, 'n', 'new'
f = f + expect(arrget(live, 'n'), 'new', 'a change through the rebuilt handle')

/* Handles from arrcopy and arrfromstem die with arrdrop like those from
   arrnew, and dropping one array leaves the others */
c = arrcopy(live)
call arrdrop c
f = f + expect40('arrget of a dropped copy', 'arrget(a1, "k")', c)
f = f + expect40('arrdrop of a dropped copy', 'arrdrop(a1)', c)
f = f + expect(arrget(live, 'k'), 'v', 'dropping a copy leaves the source')
x.1 = 'one'
s = arrfromstem('x')
f = f + expect(arrget(s, 1), 'one', 'arrfromstem handle')
call arrdrop s
f = f + expect40('arrget of a dropped arrfromstem array', 'arrget(a1, 1)', s)
f = f + expect(arrget(live, 'k'), 'v', 'dropping another array leaves this one')
call arrdrop live
f = f + expect40('arrget after dropping the array', 'arrget(a1, "k")', live)
f = f + expect40('arrget through the rebuilt handle after the drop', 'arrget(a1, "k")', same)

/* A dropped handle names none of the next 200 arrays made, while they
   live or after half of them are dropped again, so that the heap hands
   their blocks out anew */
gone = arrnew()
call arrset gone, 'k', 'old'
call arrdrop gone
do i = 1 to 200
  n.i = arrnew()
  f = f + expect(n.i == gone, 0, 'array' i 'after a drop has a handle of its own')
  call arrset n.i, 'k', 'new' i
  f = f + expect40('arrset through a dropped handle,' i 'arrays later',,
    'arrset(a1, "k", "x")', gone)
  f = f + expect40('arrget through a dropped handle,' i 'arrays later',,
    'arrget(a1, "k")', gone)
  if i // 2 = 0 then do
    call arrdrop n.i
    n.i = ''
  end
end
do i = 1 to 200
  if n.i \== '' then do
    f = f + expect(arrget(n.i, 'k'), 'new' i, 'array' i 'untouched by the dropped handle')
    call arrdrop n.i
  end
end

/* Upper-casing a handle, as "arg h" in a procedure does, never leads to
   another live array: of 3000 live arrays, every handle that upper-casing
   changes is refused, and every array keeps what it holds. A 64-bit
   handle is always changed, so "arg h" always fails there. */
changed = 0
do i = 1 to 3000
  u.i = arrnew()
  call arrset u.i, 'k', i
end
do i = 1 to 3000
  upper = translate(u.i)
  if upper == u.i then iterate
  changed = changed + 1
  f = f + expect40('arrget through upper-cased handle' i, 'arrget(a1, "k")', upper)
  f = f + expect40('arrset through upper-cased handle' i, 'arrset(a1, "k", "x")', upper)
end
f = f + expect(changed > 0, 1, 'some of 3000 handles changed by upper-casing')
if length(u.1) = 8 then
  f = f + expect(changed, 3000, 'every 64-bit handle changed by upper-casing')
do i = 1 to 3000
  f = f + expect(arrget(u.i, 'k'), i, 'array' i 'after the upper-cased calls')
  call arrdrop u.i
end

exit summary('handles', f)
