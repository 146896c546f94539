/* arrtostem with keys that Regina refuses as literal names (here a blank)
   and whose held tail - the key, after whatever follows the stem name's
   first period - is 250 to 310 bytes, into the stems S. and A.B (whose
   held tails start "B."). Regina builds a substituted tail in a buffer of
   256 bytes that only a longer tail used directly or by REXX code makes
   larger, so each case runs in an interpreter of its own: fresh, and after
   REXX code has used a 280-byte tail (longer keys still need more). Every
   key must read back from REXX at its own tail, the other keys with it,
   arrtostem must return 0, the caller's variables it borrows for a while
   must be as they were, and every unset tail of S., the empty one too,
   must read the array's default. Run with no arguments, the program runs
   itself once per case through KOVANE_REXX_RUNNER (the regina executable,
   the 32-bit host, or either under valgrind) and counts the cases whose
   exit status is not 0. The arguments are three plain words, with no
   quotes, so that any system's command line passes them as they are.
   Where no runner is named (an interpreter with no command shell, as
   under an OS/2 loader on Linux), every case runs in this one interpreter,
   and only the first meets the buffer fresh. Under valgrind, where an
   interpreter takes most of a second, only the lengths at the buffer's
   edge and at both ends run. */
options NOEXT_COMMANDS_AS_FUNCS
parse arg stem n mode
if stem \== '' then exit onecase(stem, n, mode)

runner = value('KOVANE_REXX_RUNNER', , 'ENVIRONMENT')
if runner == '' then
  say 'long_tails: no KOVANE_REXX_RUNNER, so the cases run in this one interpreter'
lengths = ''
do n = 250 to 310
  lengths = lengths n
end
if wordpos('valgrind', translate(runner, ' ', '/')) > 0 then
  lengths = '250 255 256 257 258 310'
f = 0
do s = 1 to 2
  do m = 1 to 2
    stem = word('S. A.B', s)
    mode = word('fresh after', m)
    bad = ''
    do i = 1 to words(lengths)
      n = word(lengths, i)
      if runner == '' then failed = onecase(stem, n, mode)
      else do
        address system runner './long_tails.rexx' stem n mode
        failed = rc \= 0
      end
      if failed then bad = bad n
    end
    f = f + expect(bad, '', 'stem' stem', held tails of 250 to 310 bytes,' mode)
  end
end
exit summary('long_tails', f)

/* onecase(stem, n, mode): 0 when arrtostem wrote a held tail of n bytes
   under stem and the other keys beside it, else 1 with the reason. */
onecase: procedure
parse arg stem, n, mode
call loadkovane
if mode = 'after' then do
  t = copies('q', 280)
  q.t = 'grows the buffer to 280'
end
prefix = substr(stem, pos('.', stem) + 1)
if prefix \== '' then prefix = prefix'.'
key = left('a b', n - length(prefix), 'x')
h = arrnew('dflt')
call arrset h, key, 'long'
call arrset h, 'c d', 'short'
call arrset h, 'ok', 'plain'
/* A.B's held tails start "B.": a stray value would land in A. with the
   empty tail, which is the caller's and must come back as it was. */
e = ''
a.e = "the caller's"
rc = arrtostem(h, stem)
t.1 = prefix || key
t.2 = prefix'c d'
t.3 = prefix'ok'
if stem = 'S.' then do i = 1 to 3
  k = t.i
  got.i = s.k
end
else do i = 1 to 3
  k = t.i
  got.i = a.k
end
f = expect(rc, 0, stem n mode': arrtostem')
f = f + expect(got.1, 'long', stem n mode': the long key')
f = f + expect(got.2 got.3, 'short plain', stem n mode': the other keys')
f = f + expect(symbol('KOVANE_TAIL'), 'LIT', stem n mode': KOVANE_TAIL unset')
f = f + expect(a.e, "the caller's", stem n mode": A. with the empty tail")
if stem = 'S.' then
  f = f + expect(s.e s.unset, 'dflt dflt', stem n mode": S. with the empty tail, and unset tails")
return f > 0
