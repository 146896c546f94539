/* summary(name, failures)
   Prints the one-line result of a test program and returns the exit code
   for it: 0 when no check failed, 1 otherwise. */
parse arg name, failures
if failures = 0 then do
  say name': ok'
  return 0
end
say name': FAILED,' failures 'failing check(s)'
return 1
