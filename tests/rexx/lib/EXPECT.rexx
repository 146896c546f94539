/* expect(got, want, label)
   Compares got with want byte for byte (strict ==). On a mismatch it prints
   one line, "FAIL label: got ..., want ...", and returns 1; on a match it
   prints nothing and returns 0, so callers add the results up into their
   failure count. Regina looks external routines up by their upper-case
   name, hence the file name. */
got = arg(1)
want = arg(2)
if got == want then return 0
say 'FAIL' arg(3)': got' show(got)', want' show(want)
return 1
