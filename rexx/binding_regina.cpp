/*
 * binding_regina.cpp - the binding to Regina (and any interpreter with
 * Regina's SAA interface): variable pool, function registration, the
 * interpreter's allocator for long results and pool buffers, and the C
 * library's toupper for stem names.
 */
#include "binding.h"

#include <ctype.h>

void bind_pool(SHVBLOCK *block)
{
    RexxVariablePool(block);
}

void bind_register(const char *name, RexxFunctionHandler *entry)
{
    RexxRegisterFunctionExe(name, entry);
}

void bind_deregister(const char *name)
{
    RexxDeregisterFunction(name);
}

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
