/* arrcount: the number of keys, after each kind of change, read from one
   array whose state the cases build up in turn. The empty key counts, the
   default and the walk position do not; a copy and an array made from a
   stem count their own keys. arrcount leaves the walk where it was, so it
   can be called inside a walk. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0
h = arrnew()

c.1 = 'a new array';              s.1 = '';                             w.1 = 0
c.2 = 'three keys set';           s.2 = 'call arrset h, "a", 1; call arrset h, "b", 2; call arrset h, "c", 3'; w.2 = 3
c.3 = 'a key set again';          s.3 = 'call arrset h, "a", "again"'; w.3 = 3
c.4 = 'the empty key';            s.4 = 'call arrset h, "", "e"';      w.4 = 4
c.5 = 'an empty value';           s.5 = 'call arrset h, "f", ""';      w.5 = 5
c.6 = 'a default';                s.6 = 'call arrdefault h, "d"';      w.6 = 5
c.7 = 'a walk position';          s.7 = 'call arrdoover h';            w.7 = 5
c.8 = 'keys named as the settings'; s.8 = 'call arrset h, "kovane_dft", 1; call arrset h, "kovane_pk", 2'; w.8 = 7
c.9 = 'two dropped, one absent';  s.9 = 'call arrdrop h, "a", "absent", "kovane_pk"'; w.9 = 5
c.10 = 'the empty key dropped';   s.10 = 'call arrdrop h, ""';          w.10 = 4
c.11 = '3000 keys more';          s.11 = 'do i = 1 to 3000; call arrset h, "n" i, i; end'; w.11 = 3004
c.12 = 'half of them dropped';    s.12 = 'do i = 1 to 3000 by 2; call arrdrop h, "n" i; end'; w.12 = 1504
c.13 = 'a copy';                  s.13 = 'h = arrcopy(h)';              w.13 = 1504
c.14 = 'the default removed';     s.14 = 'call arrdefault h, ""';       w.14 = 1504
c.15 = 'arrfromstem';             s.15 = 'drop st.; st. = "d"; st.1 = 1; st.x = 2; st.a.b = 3; h = arrfromstem("st.")'; w.15 = 3
c.16 = 'arrnew with a default';   s.16 = 'h = arrnew("d")';             w.16 = 0
c.0 = 16
do i_ = 1 to c.0
  interpret s.i_
  f = f + expect(arrcount(h), w.i_, 'arrcount after' c.i_)
end

/* Inside a walk: counting does not restart it */
w = arrnew()
call arrset w, 'x', 1
call arrset w, 'y', 2
seen = ''
k = arrdoover(w, 'restart')
do while k \== ''
  seen = seen || k || arrcount(w)
  k = arrdoover(w)
end
f = f + expect(seen, 'x2y2', 'arrcount inside a walk of the same array')

f = f + expect40('arrcount()', 'arrcount()')
f = f + expect40('arrcount(h, 1)', 'arrcount(a1, 1)', w)
f = f + expect40('arrcount of a cut handle', 'arrcount(a1)', left(w, 3))
call arrdrop w
f = f + expect40('arrcount of a dropped array', 'arrcount(a1)', w)

exit summary('counting', f)
