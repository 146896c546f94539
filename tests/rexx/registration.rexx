/* Making the functions known to Regina and withdrawing them: single
   functions registered by their export names with RxFuncAdd, all of them
   at once with arrloadfuncs, withdrawal with arrdropfuncs (arrays outlive
   it), loading again afterwards, calls in any letter case, and arrversion.
   arrcount, arrkeys and arrerror are not exported: only arrloadfuncs
   makes them known, and arrdropfuncs withdraws them with the rest.
   A function that is not registered is REXX error 43 here, since Regina is
   told not to run unknown functions as shell commands. This program starts
   with nothing registered, so it does its own loading. */
options NOEXT_COMMANDS_AS_FUNCS
f = 0
names = 'arrnew arrset arrget arrin arrdrop arrdoover arrcopy arrtostem',
        'arrfromstem arrdefault arrversion arrloadfuncs arrdropfuncs'
unexported = 'arrcount arrkeys arrerror'

f = f + expect(raises('arrnew()'), 43, 'arrnew before any registration')

/* One function at a time, by export name */
do i = 1 to words(names)
  n = word(names, i)
  f = f + expect(rxfuncadd(n, 'kovane', n), 0, 'RxFuncAdd of' n)
end
do i = 1 to words(unexported)
  n = word(unexported, i)
  call rxfuncadd n, 'kovane', n
  f = f + expect(raises(n'()'), 43, n 'registered by a name the library does not export')
  call rxfuncdrop n
end
h = arrnew('dflt')
f = f + expect(length(h) = 4 | length(h) = 8, 1, 'arrnew registered alone')
f = f + expect(arrset(h, 'k', 'v'), '0', 'arrset registered alone')
f = f + expect(arrget(h, 'k'), 'v', 'arrget registered alone')
f = f + expect(arrin(h, 'k'), '1', 'arrin registered alone')
f = f + expect(arrdefault(h, 'other'), '0', 'arrdefault registered alone')
f = f + expect(arrdoover(h), 'k', 'arrdoover registered alone')
c = arrcopy(h)
f = f + expect(arrget(c, 'k'), 'v', 'arrcopy registered alone')
f = f + expect(arrtostem(h, 'x'), '0', 'arrtostem registered alone')
t = 'k'
f = f + expect(x.t, 'v', 'arrtostem registered alone wrote the stem')
f = f + expect(arrget(arrfromstem('x'), 'k'), 'v', 'arrfromstem registered alone')
f = f + expect(arrdrop(c), '0', 'arrdrop registered alone')
f = f + expect(arrversion(), '1.0.0', 'arrversion registered alone')

/* arrloadfuncs while everything is registered already */
f = f + expect(arrloadfuncs(), '0', 'arrloadfuncs with the functions registered')
f = f + expect(arrloadfuncs(), '0', 'arrloadfuncs a second time')

/* arrdropfuncs withdraws all sixteen, itself and arrloadfuncs included */
f = f + expect40('arrdropfuncs(x)', 'arrdropfuncs("x")')
f = f + expect(arrerror(), 'arrdropfuncs: no arguments expected, 1 given', 'arrloadfuncs registered arrerror')
f = f + expect(raises('arrget(a1, "k")', h), 0, 'a refused arrdropfuncs withdrew nothing')
f = f + expect(arrcount(h), 1, 'arrloadfuncs registered arrcount')
f = f + expect(arrkeys(h, 'ks.'), 1, 'arrloadfuncs registered arrkeys')
f = f + expect(arrdropfuncs(), '0', 'arrdropfuncs result')
names = names unexported
do i = 1 to words(names)
  n = word(names, i)
  f = f + expect(raises(n'()'), 43, n 'after arrdropfuncs')
  f = f + expect(rxfuncquery(n), 1, 'RxFuncQuery of' n 'after arrdropfuncs')
end

/* Loading again, as a program does at its start */
f = f + expect(rxfuncadd('ArrLoadFuncs', 'kovane', 'ArrLoadFuncs'), 0, 'RxFuncAdd of the loader again')
f = f + expect40('arrloadfuncs(1)', 'arrloadfuncs(1)')
f = f + expect(raises('arrnew()'), 43, 'a refused arrloadfuncs registered nothing')
call ArrLoadFuncs
f = f + expect(result, '0', 'call ArrLoadFuncs result')
do i = 1 to words(names)
  n = word(names, i)
  f = f + expect(rxfuncquery(n), 0, 'RxFuncQuery of' n 'after arrloadfuncs')
end
f = f + expect(arrget(h, 'k'), 'v', 'an array made before arrdropfuncs keeps its keys')
f = f + expect(arrget(h, 'absent'), 'other', 'an array made before arrdropfuncs keeps its default')

/* Calls in any letter case reach the same functions */
f = f + expect(ArrGet(h, 'k'), 'v', 'ArrGet')
f = f + expect(ARRGET(h, 'k'), 'v', 'ARRGET')
f = f + expect(aRrGeT(h, 'k'), 'v', 'aRrGeT')
call ArrSet h, 'k', 'w'
f = f + expect(result, '0', 'call ArrSet result')
f = f + expect(arrget(h, 'k'), 'w', 'call ArrSet set the key')
f = f + expect(ArrIn(h, 'k'), '1', 'ArrIn')
f = f + expect(length(ArrNew()), length(h), 'ArrNew')
f = f + expect(ARRVERSION(), '1.0.0', 'ARRVERSION')

/* arrversion never looks at its arguments */
f = f + expect(arrversion(), '1.0.0', 'arrversion()')
f = f + expect(arrversion('anything', 2), '1.0.0', 'arrversion(anything, 2)')
f = f + expect(arrversion(, , 'x'), '1.0.0', 'arrversion with left-out arguments')
f = f + expect(arrversion(copies('x', 1000)), '1.0.0', 'arrversion with a long argument')

/* After a second withdrawal, the loader works once more */
call arrdropfuncs
call RxFuncAdd 'ArrLoadFuncs', 'kovane', 'ArrLoadFuncs'
call ArrLoadFuncs
f = f + expect(arrget(h, 'k'), 'w', 'load, drop and load again')
call arrdrop h

exit summary('registration', f)
