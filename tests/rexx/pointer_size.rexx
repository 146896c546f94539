/* Handle size: the handles this build gives out are exactly as long as the
   environment variable KOVANE_EXPECT_HANDLE says, 8 for a 64-bit build and
   4 for a 32-bit one. ctest sets it for each run, so a suite meant for the
   32-bit library cannot pass on the 64-bit one by mistake. Every function
   that makes an array is covered: arrnew with and without a default,
   arrcopy and arrfromstem. A missing or malformed expectation is a failure,
   never a pass. */
options NOEXT_COMMANDS_AS_FUNCS
call loadkovane
f = 0

want = value('KOVANE_EXPECT_HANDLE', , 'ENVIRONMENT')
if want \== 4 & want \== 8 then do
  say 'FAIL KOVANE_EXPECT_HANDLE must be 4 or 8, is' show(want)
  exit summary('pointer_size', 1)
end

h = arrnew()
f = f + expect(length(h), want, 'arrnew()')
d = arrnew('dflt')
f = f + expect(length(d), want, 'arrnew(default)')
call arrset h, 'k', 'v'
c = arrcopy(h)
f = f + expect(length(c), want, 'arrcopy')
s.k = 'v'
t = arrfromstem('s')
f = f + expect(length(t), want, 'arrfromstem')
f = f + expect(arrget(c, 'k'), 'v', 'a copy made through a' want'-byte handle')

call arrdrop t
call arrdrop c
call arrdrop d
call arrdrop h

exit summary('pointer_size', f)
