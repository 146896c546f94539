/* rexx_bench.rexx - times, in one Regina process, the same work done three
   ways on one key shape and size: with a kovane array, with a plain stem,
   and with the call floor (the array loop calling arrversion instead, with
   the same arguments, which does no work: what any external function costs
   the interpreter). Appends one CSV line per operation and way.
     regina ./rexx_bench.rexx KEYFILE N SHAPE CSV [CAP [BUDGET [OPS]]]
   KEYFILE lines are "hit miss shuffle" (bench/keys.awk). Operations:
     set      N new keys into an empty array / N new tails of a new stem
     get_hit  every key, in the shuffled order
     get_miss N keys that are not there
     in       arrin / symbol() of every key, shuffled ('VAR' when set)
     in_miss  arrin / symbol() of N keys that are not there
     walk     arrdoover N times / the next key read from the list kept
              beside the stem (HIT.i), since a stem cannot list its tails
     drop     arrdrop of every key, shuffled / DROP of every tail; the
              array and the stem are filled again, untimed, before any
              later round or operation
   Each operation is timed in rounds, the array and the floor taking
   turns, and the best round is kept; a way stops its rounds once they
   have taken BUDGET seconds (default 1). Then, the array dropped, the
   stem does every operation in the same way: a big stem slows the
   interpreter itself (with a million tails every call took about twice
   as long here), which would flatter the array against the floor.
   A stem round still running after CAP seconds (default 20) stops there
   and its time per operation so far is kept, marked as capped: a lower
   bound, since stem sets get slower as the stem grows. The stem's later
   operations then use the keys it got. Every stem round uses a stem of
   its own name (made with INTERPRET, which Regina runs as fast as literal
   code): a stem dropped and set again with the same tails is far faster
   than the first time, which is not what a program filling a stem meets.
   A CAP of 0 leaves the stem out. Reading the key file is timed too and
   written as the operation "load", way "linein", per key read. */
options NOEXT_COMMANDS_AS_FUNCS
numeric digits 12
parse arg keyfile n shape csv cap budget ops
if csv = '' then do
  say 'usage: regina ./rexx_bench.rexx KEYFILE N SHAPE CSV [CAP [BUDGET [OPS]]]'
  exit 2
end
if cap = '' then cap = 20
if budget = '' then budget = 1
if ops = '' then ops = 'set get_hit get_miss in in_miss walk drop'
groups = 'array+floor stem'   /* ways taking turns; one group after the other */
if cap = 0 then groups = 'array+floor'
if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'rexx_bench: cannot load kovane (is libkovane.so on LD_LIBRARY_PATH?)'
  exit 1
end
call ArrLoadFuncs

call time 'R'
do i = 1 to n
  parse value linein(keyfile) with hit.i miss.i perm.i .
end
loaded = time('E')
call stream keyfile, 'C', 'CLOSE'
if hit.n == '' then do
  say 'rexx_bench:' keyfile 'has fewer than' n 'keys'
  exit 1
end
do i = 1 to n
  j = perm.i
  probe.i = hit.j
end

chunk = 1000           /* a stem's clock is looked at between chunks */
rounds = max(1, 500000 % n)
call lineout csv, shape','n',load,linein,'format(loaded / n * 1e6, , 4)','n',0'
call warm_up
h = ''                 /* the array filled last */
stem = ''              /* the name of the stem filled last */
stem_keys = n          /* how many keys that stem got */
emptied.array = 0      /* keys were dropped from the array since its fill */
emptied.stem = 0

do g = 1 to words(groups)
  ways = translate(word(groups, g), ' ', '+')
  do o = 1 to words(ops)
    op = word(ops, o)
    do w = 1 to words(ways)
      way = word(ways, w)
      best.way = ''
      spent.way = 0
      capped.way = 0
      count.way = 0
    end
    do r = 1 to rounds
      do w = 1 to words(ways)
        way = word(ways, w)
        if r > 1 & (spent.way >= budget | capped.way) then iterate
        call one_round op, way, r
        spent.way = spent.way + elapsed + refilled
        if done > 0 then do
          per = elapsed / done
          if best.way == '' | per < best.way then best.way = per
        end
        count.way = done
        if done < todo then capped.way = 1
      end
    end
    if way = 'stem' & stem_keys < n then capped.stem = 1
    do w = 1 to words(ways)
      way = word(ways, w)
      call lineout csv, shape','n','op','way','format(best.way * 1e6, , 4)','count.way','capped.way
    end
  end
  if h \== '' then call arrdrop h
  h = ''
end
call lineout csv
if wordpos('stem', groups) = 0 then got = 'no stem'
else got = 'stem' stem_keys 'keys'
say shape n 'done, key file read in' format(loaded, , 2) 's,' got
exit 0

/* Times one round of op done the given way: sets elapsed (seconds), done
   (operations carried out), todo (operations asked for) and refilled (the
   seconds spent, untimed, filling again what a drop round emptied). */
one_round:
  parse arg op, way, r
  refilled = 0
  if op \= 'set' & way \= 'floor' then call refill way
  todo = n
  if way = 'stem' & op \= 'set' then todo = stem_keys
  if op = 'set' then do
    if way = 'array' then do
      if h \== '' then call arrdrop h
      h = arrnew()
    end
    if way = 'stem' then do
      if stem \== '' then interpret 'drop' stem'.'
      stem = 'S'r
    end
  end
  done = 0
  call time 'R'
  do while done < todo
    lo = done + 1
    hi = min(done + chunk, todo)
    select
      when op = 'set' then select
        when way = 'array' then do i = lo to hi; call arrset h, hit.i, i; end
        when way = 'floor' then do i = lo to hi; call arrversion h, hit.i, i; end
        otherwise interpret 'do i = lo to hi; k = hit.i;' stem'.k = i; end'
      end
      when op = 'get_hit' then select
        when way = 'array' then do i = lo to hi; x = arrget(h, probe.i); end
        when way = 'floor' then do i = lo to hi; x = arrversion(h, probe.i); end
        otherwise interpret 'do i = lo to hi; k = sprobe.i; x =' stem'.k; end'
      end
      when op = 'get_miss' then select
        when way = 'array' then do i = lo to hi; x = arrget(h, miss.i); end
        when way = 'floor' then do i = lo to hi; x = arrversion(h, miss.i); end
        otherwise interpret 'do i = lo to hi; k = miss.i; x =' stem'.k; end'
      end
      when op = 'in' then select
        when way = 'array' then do i = lo to hi; x = arrin(h, probe.i); end
        when way = 'floor' then do i = lo to hi; x = arrversion(h, probe.i); end
        otherwise interpret 'do i = lo to hi; k = sprobe.i;',
                            "x = symbol('"stem".K'); end"
      end
      when op = 'in_miss' then select
        when way = 'array' then do i = lo to hi; x = arrin(h, miss.i); end
        when way = 'floor' then do i = lo to hi; x = arrversion(h, miss.i); end
        otherwise interpret 'do i = lo to hi; k = miss.i;',
                            "x = symbol('"stem".K'); end"
      end
      when op = 'drop' then select
        when way = 'array' then do i = lo to hi; call arrdrop h, probe.i; end
        when way = 'floor' then do i = lo to hi; call arrversion h, probe.i; end
        otherwise interpret 'do i = lo to hi; k = sprobe.i; drop' stem'.k; end'
      end
      when op = 'walk' then select
        when way = 'array' then do i = lo to hi; x = arrdoover(h); end
        when way = 'floor' then do i = lo to hi; x = arrversion(h); end
        otherwise do i = lo to hi; x = hit.i; end
      end
    end
    done = hi
    if way = 'stem' & time('E') > cap then leave
  end
  elapsed = time('E')
  if way = 'stem' & op = 'set' then do
    stem_keys = done
    call stem_probes
  end
  if op = 'set' & way \= 'floor' then emptied.way = 0
  if op = 'drop' & way \= 'floor' then emptied.way = 1
  call check op, way
  return

/* Sets again, untimed, the keys a drop round took out of the array or the
   stem (the same tails, which a stem sets far faster than new ones). */
refill:
  parse arg way
  if \emptied.way then return
  call time 'R'
  if way = 'array' then do i = 1 to n; call arrset h, hit.i, i; end
  else interpret 'do i = 1 to stem_keys; k = hit.i;' stem'.k = i; end'
  refilled = time('E')
  emptied.way = 0
  return

/* The stem's probes: the shuffled keys, or when the stem was capped the
   keys it got, in the same shuffled order. */
stem_probes:
  c = 0
  do i = 1 to n
    j = perm.i
    if j <= stem_keys then do
      c = c + 1
      sprobe.c = hit.j
    end
  end
  return

/* A wrong result would make the timing meaningless: stop. */
check:
  parse arg op, way
  if way = 'floor' | done = 0 then return
  last = done
  select
    when op = 'set' & way = 'array' then ok = arrget(h, hit.last) == last
    when op = 'set' then do
      k = hit.last
      interpret 'ok =' stem'.k ==' last
    end
    when op = 'get_hit' & way = 'array' then ok = x == value('perm.'last)
    when op = 'get_hit' then ok = datatype(x, 'W')
    when op = 'get_miss' & way = 'array' then ok = x == ''
    when op = 'get_miss' then ok = x == stem'.'miss.last
    when op = 'in' & way = 'array' then ok = x == 1
    when op = 'in' then ok = x == 'VAR'
    when op = 'in_miss' & way = 'array' then ok = x == 0
    when op = 'in_miss' then ok = x == 'LIT'
    when op = 'drop' & way = 'array' then do
      ok = arrin(h, probe.last) == 0
      if done = n then ok = ok & arrdoover(h) == ''   /* nothing is left */
    end
    when op = 'drop' then do
      k = sprobe.last
      ok = symbol(stem'.K') == 'LIT'
    end
    when op = 'walk' & way = 'array' then do
      ok = arrdoover(h) == ''     /* the walk is over; the next starts anew */
      if done < n then ok = 1
    end
    otherwise ok = 1
  end
  if \ok then do
    say 'rexx_bench:' shape n op way 'gave a wrong result'
    exit 1
  end
  return

/* A processor that has been idle runs the first tenths of a second slowly
   (store_bench saw times double for its first few tenths of a second),
   so the calls start after 0.4 s of warming up; a whole second, as it
   was, came to half a minute of make bench over the forty-odd runs of
   this program. */
warm_up:
  call time 'R'
  do until time('E') > 0.4
    do i = 1 to 1000; x = arrversion(); end
  end
  return
