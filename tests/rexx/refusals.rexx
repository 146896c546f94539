/* arrerror: after each kind of refused call the REXX suite provokes, the
   one line that says which function refused it and why; the empty string
   before any refusal and once a kovane call has worked; unchanged by
   arrerror itself. A syntax handler, as the docs give it, names an error
   that is not kovane's by condition('D'), with and without a kovane call
   that worked between the two errors. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0
f = f + expect(arrerror(), '', 'arrerror before any refusal')

h = arrnew()
call arrset h, 'k', 'v'
gone = arrnew()
call arrdrop gone
hs = length(h)
parse value 'x' h 'y' with . cut .    /* a handle with a blank cut by parse */
if length(cut) = hs then cut = left(h, hs - 1)

x.1 = 'arrnew(1, 2)';            w.1 = 'arrnew: 0 or 1 arguments expected, 2 given'
x.2 = 'arrset(a1, "k")';         w.2 = 'arrset: 3 arguments expected, 2 given'
x.3 = 'arrset(a1, "k", "v", 1)'; w.3 = 'arrset: 3 arguments expected, 4 given'
x.4 = 'arrset(a1, , "v")';       w.4 = 'arrset: the key, argument 2, was left out'
x.5 = 'arrget()';                w.5 = 'arrget: 2 arguments expected, 0 given'
x.6 = 'arrget(a2, "k")';         w.6 = 'arrget: argument 1 is not the handle of a live array'
x.7 = 'arrget(a3, "k")';         w.7 = 'arrget: argument 1 is not an array handle ('length(cut) 'bytes, not' hs')'
x.8 = 'arrget(, "k")';           w.8 = 'arrget: argument 1 is not an array handle (0 bytes, not' hs')'
x.9 = 'arrdefault(a1)';          w.9 = 'arrdefault: 2 arguments expected, 1 given'
x.10 = 'arrin(a1)';              w.10 = 'arrin: at least 2 arguments expected, 1 given'
x.11 = 'arrin(a1, , "k")';       w.11 = 'arrin: the key, argument 2, was left out'
x.12 = 'arrdrop()';              w.12 = 'arrdrop: at least 1 argument expected, 0 given'
x.13 = 'arrdrop(a2)';            w.13 = 'arrdrop: argument 1 is not the handle of a live array'
x.14 = 'arrdoover(a1, 1, 2)';    w.14 = 'arrdoover: 1 or 2 arguments expected, 3 given'
x.15 = 'arrcopy(a1, "x")';       w.15 = 'arrcopy: 1 argument expected, 2 given'
x.16 = 'arrtostem(a1)';          w.16 = 'arrtostem: 2 arguments expected, 1 given'
x.17 = 'arrtostem(a1, "")';      w.17 = 'arrtostem: the stem name is empty'
x.18 = 'arrtostem(a1, "a b")';   w.18 = 'arrtostem: the interpreter refused the stem name'
x.19 = 'arrfromstem("a", "b")';  w.19 = 'arrfromstem: 1 argument expected, 2 given'
x.20 = 'arrfromstem("")';        w.20 = 'arrfromstem: the stem name is empty'
x.21 = 'arrloadfuncs(1)';        w.21 = 'arrloadfuncs: no arguments expected, 1 given'
x.22 = 'arrdropfuncs("x")';      w.22 = 'arrdropfuncs: no arguments expected, 1 given'
x.23 = 'arrcount()';             w.23 = 'arrcount: 1 argument expected, 0 given'
x.24 = 'arrkeys(a1, "k", "x")';  w.24 = 'arrkeys: argument 3 is not W, A or D'
x.25 = 'arrkeys(a1, "a b")';     w.25 = 'arrkeys: the interpreter refused the stem name'
x.26 = 'arrerror(1)';            w.26 = 'arrerror: no arguments expected, 1 given'
x.0 = 26
do i = 1 to x.0
  f = f + expect40(x.i, x.i, h, gone, cut)
  f = f + expect(arrerror(), w.i, 'arrerror after' x.i)
  f = f + expect(arrerror(), w.i, 'arrerror again after' x.i)
  call arrget h, 'k'
  f = f + expect(arrerror(), '', 'arrerror after' x.i 'and a call that worked')
end

/* In a syntax handler, as a program uses it: a kovane refusal, then an
   error of a built-in function straight after it, then the same after a
   kovane call that worked. */
said = ''
signal on syntax name handler
call arrset h, 'k'
f = f + 1
say 'FAIL the refused call did not reach the handler'
after1:
signal on syntax name handler
x = substr('abc', 0)
f = f + 1
say 'FAIL substr did not reach the handler'
after2:
call arrget h, 'k'
signal on syntax name handler
x = substr('abc', 0)
f = f + 1
say 'FAIL substr did not reach the handler'
after3:
f = f + expect(said.1, 'error 40: Incorrect call to routine - arrset: 3 arguments expected, 2 given',,
               'the handler after a refused kovane call')
f = f + expect(word(said.2, 3) word(said.2, 4), 'Error 40.14:', 'the handler names the substr error')
f = f + expect(pos('SUBSTR', said.2) > 0, 1, 'the handler names SUBSTR')
f = f + expect(said.3, left(said.2, pos(' - ', said.2) + 2),,
               'after a kovane call that worked, the handler names substr alone')
exit summary('refusals', f)

/* The docs' handler, its line kept in said.n instead of shown. */
handler:
n = words(said) + 1
said = said n
said.n = 'error' rc':' condition('D') '-' arrerror()
signal value 'after'n
