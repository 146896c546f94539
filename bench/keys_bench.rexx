/* keys_bench.rexx - times arrkeys in one Regina process beside the REXX
   loop a program writes without it, on the keys of one key file of
   bench/keys.awk (the first word of each line):
     regina ./keys_bench.rexx KEYFILE N SHAPE [ROUNDS]
   Prints one line:
     SHAPE N loop_s walk_s ascending_s descending_s
   the best of ROUNDS (default 5) rounds of each, in seconds:
     loop        a walk with arrdoover writing the keys into a list stem,
                 L.1 to L.n and L.0, as arrkeys does
     walk        arrkeys(h, 'K.') (walk order)
     ascending   arrkeys(h, 'K.', 'A')
     descending  arrkeys(h, 'K.', 'D')
   Each round writes stems of new names, since Regina sets the tails of a
   stem dropped and written again faster than new ones. */
options NOEXT_COMMANDS_AS_FUNCS
numeric digits 12
parse arg keyfile n shape rounds .
if shape = '' then do
  say 'usage: regina ./keys_bench.rexx KEYFILE N SHAPE [ROUNDS]'
  exit 2
end
if rounds = '' then rounds = 5
if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'keys_bench: cannot load kovane (is libkovane.so on LD_LIBRARY_PATH?)'
  exit 1
end
call ArrLoadFuncs
h = arrnew()
do i = 1 to n
  parse value linein(keyfile) with k .
  call arrset h, k, i
end
call stream keyfile, 'C', 'CLOSE'
best. = ''
do r = 1 to rounds
  call time 'R'
  interpret "k = arrdoover(h, 'restart'); do i = 1 while k \== '';",
            "L"r".i = k; k = arrdoover(h); end; L"r".0 = i - 1"
  call keep 'loop'
  call time 'R'
  call arrkeys h, 'W'r'.'
  call keep 'walk'
  call time 'R'
  call arrkeys h, 'A'r'.', 'A'
  call keep 'ascending'
  call time 'R'
  call arrkeys h, 'D'r'.', 'D'
  call keep 'descending'
  interpret 'drop L'r'. W'r'. A'r'. D'r'.'
end
say shape n best.loop best.walk best.ascending best.descending
exit 0

keep: procedure expose best.
  t = time('E')
  w = translate(arg(1))
  if best.w == '' | t < best.w then best.w = t
  return
