/* wordfreq.rexx - counts the words of a text file with a kovane array and
   prints the most frequent ones.
     regina ./wordfreq.rexx FILE [TOP]
   Words are runs of letters and apostrophes, folded to lower case. The
   array's default of 0 makes a word's first count read as 0, and arrkeys
   lists the distinct words afterwards, which a plain stem cannot do. */
parse arg file top .
if file = '' then do
  say 'usage: regina ./wordfreq.rexx FILE [TOP]'
  exit 2
end
if top = '' then top = 10

if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'wordfreq: cannot load kovane (is libkovane.so on LD_LIBRARY_PATH?)'
  exit 1
end
call ArrLoadFuncs

upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
lower = 'abcdefghijklmnopqrstuvwxyz'
other = ''
do c = 0 to 255
  if verify(d2c(c), lower"'") then other = other || d2c(c)
end

call time 'R'
counts = arrnew(0)
total = 0
do while lines(file) > 0
  line = translate(translate(linein(file), lower, upper), '', other)
  do i = 1 to words(line)
    w = word(line, i)
    call arrset counts, w, arrget(counts, w) + 1
  end
  total = total + words(line)
end
call stream file, 'C', 'CLOSE'

/* One pass over the distinct words keeps the TOP largest counts. */
distinct = arrkeys(counts, 'word.')
best.0 = 0
do i = 1 to distinct
  call keep word.i, arrget(counts, word.i)
end
elapsed = time('E')

say 'words:' total '  distinct:' distinct
do i = 1 to best.0
  say right(best.i.count, 8) best.i.word
end
say 'elapsed:' format(elapsed, , 3) 's'
call arrdrop counts
call ArrDropFuncs
exit 0

/* Inserts word w with count n into best.1..best.TOP, largest first. */
keep: procedure expose best. top
  parse arg w, n
  if best.0 = top then if n <= best.top.count then return
  j = min(best.0 + 1, top)
  do while j > 1
    k = j - 1
    if best.k.count >= n then leave
    best.j.count = best.k.count
    best.j.word = best.k.word
    j = k
  end
  best.j.count = n
  best.j.word = w
  best.0 = min(best.0 + 1, top)
  return
