/* wordfreq_stem.rexx - the same word count as wordfreq.rexx with plain
   REXX stems, for comparison. A stem cannot list its tails, so the program
   keeps its own list of the distinct words beside the counts.
     regina ./wordfreq_stem.rexx FILE [TOP] */
parse arg file top .
if file = '' then do
  say 'usage: regina ./wordfreq_stem.rexx FILE [TOP]'
  exit 2
end
if top = '' then top = 10

upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
lower = 'abcdefghijklmnopqrstuvwxyz'
other = ''
do c = 0 to 255
  if verify(d2c(c), lower"'") then other = other || d2c(c)
end

call time 'R'
count. = 0
seen.0 = 0
total = 0
do while lines(file) > 0
  line = translate(translate(linein(file), lower, upper), '', other)
  do i = 1 to words(line)
    w = word(line, i)
    if count.w = 0 then do
      n = seen.0 + 1
      seen.n = w
      seen.0 = n
    end
    count.w = count.w + 1
  end
  total = total + words(line)
end
call stream file, 'C', 'CLOSE'

best.0 = 0
do s = 1 to seen.0
  w = seen.s
  call keep w, count.w
end
elapsed = time('E')

say 'words:' total '  distinct:' seen.0
do i = 1 to best.0
  say right(best.i.count, 8) best.i.word
end
say 'elapsed:' format(elapsed, , 3) 's'
exit 0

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
