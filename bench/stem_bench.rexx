/* stem_bench.rexx - times arrtostem and arrfromstem in one Regina process
   beside a REXX loop doing the same work, on one key mix and size:
     regina ./stem_bench.rexx MIX N [ROUNDS]
   MIX is "abn" (numbers, one in ten of the form a.b.N), "numbers" or
   "dict" (the first N lines of /usr/share/dict/words, Debian's
   wamerican, accented words and all). Prints one line:
     MIX N tostem_s loop_s fromstem_s fromloop_s
   the best of ROUNDS (default 5) rounds of each, in seconds:
     tostem    arrtostem(h, 's') of the N keys
     loop      a walk of the array writing the same tails, s.k = arrget(h, k)
     fromstem  arrfromstem('s') of the stem arrtostem wrote
     fromloop  a loop over a list of the tails doing arrset(h2, k, s.k)
   Each round writes a stem of a new name, since Regina sets the tails of
   a stem dropped and written again faster than new ones. */
options NOEXT_COMMANDS_AS_FUNCS
numeric digits 12
parse arg mix n rounds .
if n = '' then do
  say 'usage: regina ./stem_bench.rexx MIX N [ROUNDS]'
  exit 2
end
if rounds = '' then rounds = 5
if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'stem_bench: cannot load kovane (is libkovane.so on LD_LIBRARY_PATH?)'
  exit 1
end
call ArrLoadFuncs
h = arrnew()
do i = 1 to n
  select
    when mix = 'abn' then if i // 10 = 0 then k = 'a.b.'i; else k = i
    when mix = 'numbers' then k = i
    otherwise k = linein('/usr/share/dict/words')
  end
  call arrset h, k, i
  key.i = k
end
best. = ''
do r = 1 to rounds
  call time 'R'
  call arrtostem h, 'T'r
  call keep 'tostem'
  call time 'R'
  interpret 'call arrdoover h; do forever; k = arrdoover(h);',
            "if k == '' then leave; L"r".k = arrget(h, k); end"
  call keep 'loop'
  call time 'R'
  b = arrfromstem('T'r)
  call keep 'fromstem'
  call arrdrop b
  b = arrnew()
  call time 'R'
  interpret 'do i = 1 to n; k = key.i; call arrset b, k, L'r'.k; end'
  call keep 'fromloop'
  call arrdrop b
  interpret 'drop T'r'. L'r'.'
end
say mix n best.tostem best.loop best.fromstem best.fromloop
exit 0

keep: procedure expose best.
  t = time('E')
  w = translate(arg(1))
  if best.w == '' | t < best.w then best.w = t
  return
