/* loadkovane()
   Registers all of kovane's functions the way a user program does: the
   loader by its export name, then one call of it. Registrations belong to
   the process, so the caller sees them too. */
call RxFuncAdd 'ArrLoadFuncs', 'kovane', 'ArrLoadFuncs'
call ArrLoadFuncs
return 0
