/* samearray(a, b)
   Compares the keys and values of arrays a and b by walking both. Returns
   the empty string when they hold the same keys with the same values,
   otherwise a short description of the first difference found. Defaults
   are not compared. Both walk positions are left at the end; the empty key
   ends a walk, so it is not compared either. */
a = arg(1)
b = arg(2)
na = 0
k = arrdoover(a, 'restart')
do while k \== ''
  na = na + 1
  if arrin(b, k) \== '1' then return 'key' show(k) 'missing from the second'
  if arrget(a, k) \== arrget(b, k) then
    return 'values of key' show(k) 'differ:' show(arrget(a, k)) show(arrget(b, k))
  k = arrdoover(a)
end
nb = 0
k = arrdoover(b, 'restart')
do while k \== ''
  nb = nb + 1
  k = arrdoover(b)
end
if na \= nb then return 'the first has' na 'keys, the second' nb
return ''
