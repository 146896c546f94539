/* walk(h)
   Restarts the walk of array h and returns its keys in walk order joined
   by "|", stepping with arrdoover until it returns the empty string (so an
   empty key ends the list). The array's walk position is left at the end.
   A walk that never ends is cut off, with "|..." appended. */
h = arg(1)
keys = ''
sep = ''
k = arrdoover(h, 'restart')
do steps = 1 while k \== ''
  if steps > 10000 then return keys'|...'
  keys = keys || sep || k
  sep = '|'
  k = arrdoover(h)
end
return keys
