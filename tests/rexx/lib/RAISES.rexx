/* raises(expression, a1, a2, ...)
   Evaluates the expression with interpret and returns the number of the
   REXX error it raised, or 0 when it completed. Inside the expression the
   names A1, A2, ... stand for the arguments after the first, so binary
   strings such as array handles need no quoting. To pass a left-out
   argument, leave its place empty in the expression itself: the REXX
   caller cannot hand a left-out argument on through a variable.
   The expression runs in this routine's own variable pool, so it must not
   be used for calls whose effect on the caller's variables matters. A
   function that is not registered raises error 43 here rather than being
   run as a shell command. */
options NOEXT_COMMANDS_AS_FUNCS
do i_ = 2 to arg()
  if arg(i_, 'E') then call value 'A' || (i_ - 1), arg(i_)
end
signal on syntax
interpret 'r_ =' arg(1)
return 0
syntax:
return rc
