/*
 * binding.h - every call the REXX layer makes into the interpreter goes
 * through these six functions, and nothing else in the library calls the
 * interpreter. The production binding calls Regina's SAA interface; the
 * OS/2 binding calls the system REXX and the control program; tests link a
 * scripted stand-in. A binding holds no lock and no object with cleanup
 * across a call into the interpreter, which may longjmp out of it.
 */
#ifndef KOVANE_BINDING_H
#define KOVANE_BINDING_H

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>

/* The types of an external function's first and fourth arguments (the
   name it was called by, the queue name) as the platform's header writes
   RexxFunctionHandler: OS/2's are not const. The library reads neither. */
#if defined(__OS2__)
typedef PUCHAR rexx_name_arg;
typedef PSZ rexx_queue_arg;
#else
typedef PCSZ rexx_name_arg;
typedef PCSZ rexx_queue_arg;
#endif

/* One variable-pool request; the reply is in block->shvret. */
void bind_pool(SHVBLOCK *block);

/* Makes name (upper case, NUL-terminated) reach entry in this process;
   the interpreter's answer is not needed. */
void bind_register(const char *name, RexxFunctionHandler *entry);
void bind_deregister(const char *name);

/* A buffer of n bytes (n > 256) that the interpreter frees after taking
   the result; NULL when none can be had. */
char *bind_result_buffer(unsigned long n);

/* Gives back a name or value buffer that the variable pool handed over. */
void bind_release(char *pool_buffer);

/* The platform's upper-casing of one stem-name byte. */
unsigned char bind_upper(unsigned char c);

#endif /* KOVANE_BINDING_H */
