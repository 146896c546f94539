/* expect40(label, expression, a1, a2, ...)
   Expects the expression, evaluated as raises() does it, to be refused
   with REXX error 40 (incorrect call to routine), which is what a non-zero
   return code of an external function becomes. Returns 0 when it was, and
   otherwise prints a FAIL line and returns 1. */
forward_ = 'rc_ = raises(arg(2)'
do i_ = 3 to arg()
  forward_ = forward_ ','
  if arg(i_, 'E') then forward_ = forward_ 'arg('i_')'
end
interpret forward_ ')'
if rc_ = 40 then return 0
if rc_ = 0 then say 'FAIL' arg(1)': completed, want error 40'
else say 'FAIL' arg(1)': raised error' rc_', want error 40'
return 1
