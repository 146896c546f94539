/*
 * binding.cpp - the only code that calls the interpreter. The variable
 * pool and function registration are the SAA calls every host provides.
 * Memory exchanged with the interpreter and the upper-casing of stem names
 * differ by platform, chosen when the library is built:
 *   - Regina (Linux, Windows, anywhere Regina runs): long results from
 *     RexxAllocateMemory, pool buffers back with RexxFreeMemory, stem names
 *     through the C library's toupper;
 *   - OS/2: long results from DosAllocMem (readable, writable, committed;
 *     any non-zero return is a failure), pool buffers back with DosFreeMem,
 *     stem names upper-cased for ASCII letters only.
 */
#include "compat.h"

#if defined(__OS2__) || defined(KOVANE_OS2)
#define KOVANE_BIND_OS2 1
#define INCL_DOSMEMMGR
#include <os2.h>
#endif

#include "binding.h"

#include <ctype.h>
#include <stddef.h>

void bind_pool(SHVBLOCK *block)
{
    RexxVariablePool(block);
}

void bind_register(const char *name, RexxFunctionHandler *entry)
{
#if defined(__OS2__)
    // OS/2's header takes any entry point, as a PFN.
    RexxRegisterFunctionExe(name, (PFN)entry);
#else
    RexxRegisterFunctionExe(name, entry);
#endif
}

void bind_deregister(const char *name)
{
    RexxDeregisterFunction(name);
}

#ifdef KOVANE_BIND_OS2

char *bind_result_buffer(unsigned long n)
{
    PVOID block = NULL;
    if (DosAllocMem(&block, n, PAG_READ | PAG_WRITE | PAG_COMMIT) != 0)
        return NULL;
    return (char *)block;
}

void bind_release(char *pool_buffer)
{
    DosFreeMem(pool_buffer);
}

unsigned char bind_upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? (unsigned char)(c - 'a' + 'A') : c;
}

#else

char *bind_result_buffer(unsigned long n)
{
    return (char *)RexxAllocateMemory(n);
}

void bind_release(char *pool_buffer)
{
    RexxFreeMemory(pool_buffer);
}

unsigned char bind_upper(unsigned char c)
{
    return (unsigned char)toupper(c);
}

#endif
