/* show(s)
   s in a form fit for a FAIL line: quoted as is when every byte is
   printable ASCII, else as a REXX hex string; anything long is cut short
   and its length given. */
s = arg(1)
if verify(s, xrange(' ', '~')) = 0 then r = "'"s"'"
else r = "'"c2x(s)"'x"
if length(r) > 72 then r = left(r, 64)'... ('length(s) 'bytes)'
return r
