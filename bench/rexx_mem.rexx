/* rexx_mem.rexx - fills one kovane array or one stem with the keys of a
   key file and exits, so that the peak resident memory of the process,
   less that of a run that fills nothing, is what the keys cost there; or
   makes N arrays that hold no key, bare, with a default, or walked once
   (a walk position), for the fixed cost of an array.
     regina ./rexx_mem.rexx KEYFILE N none|array|stem|bare|default|walked [CAP]
   Every mode reads the keys and loads kovane, so the baseline holds all
   but the filled structure. A stem fill still running after CAP seconds
   (default 20) stops there. Says "keys K": how many keys were stored. */
options NOEXT_COMMANDS_AS_FUNCS
parse arg keyfile n mode cap .
if cap = '' then cap = 20
if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'rexx_mem: cannot load kovane (is libkovane.so on LD_LIBRARY_PATH?)'
  exit 1
end
call ArrLoadFuncs
do i = 1 to n
  parse value linein(keyfile) with hit.i .
end
stored = 0
select
  when mode = 'none' then nop
  when mode = 'array' then do
    h = arrnew()
    do i = 1 to n; call arrset h, hit.i, i; end
    stored = n
  end
  when mode = 'stem' then do
    call time 'R'
    do while stored < n & time('E') <= cap
      hi = min(stored + 1000, n)
      do i = stored + 1 to hi; k = hit.i; s.k = i; end
      stored = hi
    end
  end
  when wordpos(mode, 'bare default walked') > 0 then do
    do i = 1 to n
      if mode = 'default' then a.i = arrnew('')
      else a.i = arrnew()
      if mode = 'walked' then call arrdoover a.i
    end
    stored = n
  end
  otherwise
    say 'rexx_mem: unknown mode' mode
    exit 2
end
say 'keys' stored
exit 0
