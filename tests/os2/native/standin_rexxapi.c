/*
 * standin_rexxapi.c - a stand-in for OS/2's REXX API module, built as the
 * LX DLL REXXAPI.DLL, for the OS/2 tests run under an OS/2 loader on
 * Linux. RexxRegisterFunctionExe (ordinal 18) makes a name reach an entry
 * point in this process and RexxDeregisterFunction (ordinal 19) withdraws
 * it, as the library expects of the OS/2 interpreter: a name already
 * registered is refused with RXFUNC_DEFINED and keeps its entry, and an
 * unknown one is refused with RXFUNC_NOTREG. The test program finds an
 * entry by name through standin_function, as the interpreter does when a
 * program calls the function; names compare exactly (the library
 * registers upper-case names). A fixed table, guarded by a mutex
 * semaphore: functions may be registered from any thread.
 */
#define INCL_DOSSEMAPHORES
#define INCL_RXFUNC
#include <os2.h>
#include <rexxsaa.h>

#include <string.h>

#define MAX_FUNCTIONS 64
#define MAX_NAME 32

static struct {
    char name[MAX_NAME];
    PFN entry;
} table[MAX_FUNCTIONS];
static HMTX guard;

static void lock(void)
{
    if (!guard)
        DosCreateMutexSem(NULL, &guard, 0, FALSE);
    DosRequestMutexSem(guard, SEM_INDEFINITE_WAIT);
}

static int slot_of(PCSZ name)
{
    int i;
    for (i = 0; i < MAX_FUNCTIONS; ++i)
        if (table[i].entry && strcmp(table[i].name, name) == 0)
            return i;
    return -1;
}

APIRET APIENTRY RexxRegisterFunctionExe(PCSZ name, PFN entry)
{
    APIRET rc = RXFUNC_NOMEM;
    int i;
    if (strlen(name) >= MAX_NAME)
        return RXFUNC_BADTYPE;
    lock();
    if (slot_of(name) >= 0) {
        rc = RXFUNC_DEFINED;
    } else {
        for (i = 0; i < MAX_FUNCTIONS; ++i)
            if (!table[i].entry) {
                strcpy(table[i].name, name);
                table[i].entry = entry;
                rc = RXFUNC_OK;
                break;
            }
    }
    DosReleaseMutexSem(guard);
    return rc;
}

APIRET APIENTRY RexxDeregisterFunction(PCSZ name)
{
    APIRET rc = RXFUNC_NOTREG;
    int i;
    lock();
    i = slot_of(name);
    if (i >= 0) {
        table[i].entry = NULL;
        rc = RXFUNC_OK;
    }
    DosReleaseMutexSem(guard);
    return rc;
}

/* The entry point registered under name, or NULL. */
PFN APIENTRY standin_function(PCSZ name)
{
    PFN entry;
    int i;
    lock();
    i = slot_of(name);
    entry = i >= 0 ? table[i].entry : NULL;
    DosReleaseMutexSem(guard);
    return entry;
}

/* How many names are registered. */
ULONG APIENTRY standin_registered(void)
{
    ULONG n = 0;
    int i;
    lock();
    for (i = 0; i < MAX_FUNCTIONS; ++i)
        n += table[i].entry != NULL;
    DosReleaseMutexSem(guard);
    return n;
}
