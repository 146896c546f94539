/*
 * os2_call.h - how the OS/2 test programs call a registered REXX function
 * as the OS/2 interpreter does: by its upper-case name through the
 * stand-in REXXAPI, with a 256-byte result buffer, a long result given
 * back with DosFreeMem. It calls no runtime function, so that threads of
 * a single-threaded program may use it.
 */
#ifndef KOVANE_OS2_CALL_H
#define KOVANE_OS2_CALL_H

#ifndef INCL_DOSMEMMGR
#define INCL_DOSMEMMGR
#endif
#include "standin_os2.h"

/* Calls the function registered under upper_name; its code (999 when no
   function is registered), and a successful result in out, NUL-terminated
   and cut to 255 bytes, with its length in *out_len. */
inline ULONG call_registered(const char *upper_name, ULONG argc, RXSTRING *argv,
                             char *out, ULONG *out_len)
{
    RexxFunctionHandler *f = (RexxFunctionHandler *)standin_function(upper_name);
    out[0] = '\0';
    *out_len = 0;
    if (!f)
        return 999;
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret;
    ret.strptr = buffer;
    ret.strlength = sizeof buffer;
    ULONG rc = f((PUCHAR)upper_name, argc, argc ? argv : NULL, (PSZ) "SESSION", &ret);
    if (rc == 0 && ret.strptr) {
        *out_len = ret.strlength < 255 ? ret.strlength : 255;
        for (ULONG i = 0; i < *out_len; ++i)
            out[i] = ret.strptr[i];
        out[*out_len] = '\0';
    }
    if (ret.strptr && ret.strptr != buffer)
        DosFreeMem(ret.strptr);
    return rc;
}

#endif
