/* Large input through the real interpreter: a 10 MB value and a 100 kB
   key through arrset, arrget, arrdoover and arrtostem, and a stem of
   200,000 variables made into an array with arrfromstem and written back
   with arrtostem. Everything must come back whole and nothing be lost. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

/* 10 MB value under a 100 kB key */
value = copies(xrange('00'x, 'ff'x), 40960)
key = copies('K', 102400)
h = arrnew()
call arrset h, key, value
f = f + expect(length(value), 10485760, 'the value is 10 MB')
f = f + expect(arrget(h, key) == value, 1, 'the 10 MB value comes back whole')
f = f + expect(arrdoover(h) == key, 1, 'arrdoover gives the 100 kB key')
call arrtostem h, 'big'
f = f + expect(big.key == value, 1, 'arrtostem writes the 10 MB value under the 100 kB tail')
call arrdrop h
drop big. value

/* 200,000 stem variables, into an array and back */
n = 200000
do i = 1 to n
  x.i = i * 3
end
x. = 'stem value'
do i = 1 to n by 2
  x.i = i * 3
end
a = arrfromstem('x')
count = 0
do forever
  k = arrdoover(a)
  if k == '' then leave
  count = count + 1
end
f = f + expect(count, n, 'arrfromstem takes all 200,000 variables')
f = f + expect(arrget(a, 1001), 3003, 'a value re-set after the stem value')
f = f + expect(arrget(a, 1002), 'stem value', 'a value the stem value reset')
f = f + expect(arrget(a, 'absent'), 'stem value', 'the stem value is the default')
call arrtostem a, 'y'
bad = 0
do i = 1 to n by 997
  want = i * 3
  if i // 2 = 0 then want = 'stem value'
  if y.i \== want then bad = bad + 1
end
f = f + expect(bad, 0, 'arrtostem writes the 200,000 variables back')
f = f + expect(y.absent, 'stem value', 'the default becomes the stem value')
call arrdrop a
exit summary('bulk', f)
