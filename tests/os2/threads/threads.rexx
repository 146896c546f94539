/* threads.rexx - run by os2threads.exe (tests/os2/native/threads_host.cpp)
   in several threads at once, each its own interpreter, with the thread's
   number as the argument. Each thread loads kovane, fills an array of its
   own and reads it back, and is refused a call in a way of its own (an
   argument count that names the thread), which arrerror must tell back in
   that thread alone, and forget once a call has worked. Returns the
   number of checks that failed. */
parse arg t
call RxFuncAdd 'ArrLoadFuncs', 'kovane', 'arrloadfuncs'
call ArrLoadFuncs
f = 0
n = 3000
h = arrnew('d't)
do i = 1 to n
  call arrset h, 'k'i, t'.'i
end
do i = 1 to n
  if arrget(h, 'k'i) \== t'.'i then f = f + 1
end
if arrget(h, 'absent') \== 'd't then f = f + 1
if arrcount(h) \= n then f = f + 1
given = t + 4
signal on syntax name refused
interpret 'call arrset h' copies(', 1', given - 1)
f = f + 1
after:
signal off syntax
do 50
  call arrget h, 'k1'
  call DosSleepless
end
if arrerror() \== '' then f = f + 1
call arrdrop h
return f

refused:
/* Other threads are refused meanwhile, each with its own count. */
do 200
  if arrerror() \== 'arrset: 3 arguments expected,' given 'given' then do
    f = f + 1
    leave
  end
end
signal after

/* A short pause between calls, so that the threads' calls interleave. */
DosSleepless: procedure
x = 0
do 20
  x = x + 1
end
return
