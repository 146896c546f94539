/*
 * standin_os2.h - what the OS/2 test programs call in the stand-in REXX
 * modules (standin_rexx.c, standin_rexxapi.c) besides the REXX interface:
 * the calling program's variables, and the registered functions.
 */
#ifndef KOVANE_STANDIN_OS2_H
#define KOVANE_STANDIN_OS2_H

#define INCL_RXSHV
#define INCL_RXFUNC
#include <os2.h>
#include <rexxsaa.h>

#ifdef __cplusplus
extern "C" {
#endif

void APIENTRY standin_clear(void);
void APIENTRY standin_set(const char *name, const char *value, ULONG n);
ULONG APIENTRY standin_get(const char *name, PRXSTRING value);
ULONG APIENTRY standin_count(void);
PFN APIENTRY standin_function(PCSZ name);
ULONG APIENTRY standin_registered(void);

#ifdef __cplusplus
}
#endif

#endif
