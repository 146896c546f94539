/*
 * dist_main.cpp - runs the program of the OS/2 zip's README.os2 against
 * the KOVANE.DLL unpacked from the zip, with the stand-in REXX.DLL and
 * REXXAPI.DLL beside it in the system REXX's place. It does what the OS/2
 * interpreter does for the REXX program: RxFuncAdd('ArrLoadFuncs',
 * 'kovane', 'arrloadfuncs') loads the module and looks the entry up by
 * name; the call of ArrLoadFuncs registers the 16 functions; every later
 * call goes, by its upper-case name, to the entry registered under it.
 * What the program would say is compared with the lines the README shows.
 * Exits 0 only when all holds.
 */
#define INCL_DOSMODULEMGR
#define INCL_DOSMEMMGR
#include "os2_call.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    if (!ok) {
        ++failures;
        printf("FAILED: %s\n", what);
    }
}

/* Calls the function registered under name, in any case, as the
   interpreter does; the result goes into out, NUL-terminated. */
void rexx(const char *name, int argc, RXSTRING *args, char *out)
{
    char upper[32];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof upper; ++i)
        upper[i] = (char)toupper((unsigned char)name[i]);
    upper[i] = '\0';
    ULONG len;
    ULONG rc = call_registered(upper, (ULONG)argc, args, out, &len);
    check(rc == 0, upper);
}

RXSTRING text(const char *s)
{
    RXSTRING r = {(ULONG)strlen(s), (PCH)s};
    return r;
}

} // namespace

int main(void)
{
    HMODULE dll;
    char bad[64];
    if (DosLoadModule(bad, sizeof bad, (PSZ) "KOVANE", &dll) != 0) {
        printf("FAILED: DosLoadModule(KOVANE)\n");
        return 1;
    }
    PFN load;
    if (DosQueryProcAddr(dll, 0, (PSZ) "arrloadfuncs", &load) != 0) {
        printf("FAILED: KOVANE has no export arrloadfuncs\n");
        return 1;
    }
    char flag[RXAUTOBUFLEN];
    RXSTRING ret = {sizeof flag, flag};
    ULONG rc = ((RexxFunctionHandler *)load)((PUCHAR) "ARRLOADFUNCS", 0, NULL,
                                             (PSZ) "SESSION", &ret);
    check(rc == 0 && ret.strlength == 1 && flag[0] == '0', "ArrLoadFuncs returns \"0\"");
    check(standin_registered() == 16, "ArrLoadFuncs registered 16 functions");

    // The README's program, line by line.
    char h[256], got[256], size[256], k[256], said[2][300];
    RXSTRING a[3];
    a[0] = text("none");
    rexx("arrnew", 1, a, h);
    RXSTRING handle = {(ULONG)sizeof(void *), h};
    a[0] = handle, a[1] = text("colour"), a[2] = text("red");
    rexx("arrset", 3, a, got);
    rexx("arrget", 2, a, got);
    a[1] = text("size");
    rexx("arrget", 2, a, size);
    sprintf(said[0], "%s %s", got, size);
    a[1] = text("restart");
    rexx("arrdoover", 2, a, k);
    int lines = 1;
    while (k[0]) {
        a[1] = text(k);
        rexx("arrget", 2, a, got);
        if (lines < 2)
            sprintf(said[lines], "%s = %s", k, got);
        ++lines;
        rexx("ArrDoOver", 1, a, k);
    }
    rexx("arrdrop", 1, a, got);
    rexx("arrdropfuncs", 0, NULL, got);

    for (int i = 0; i < lines && i < 2; ++i)
        printf("%s\n", said[i]);
    check(lines == 2 && strcmp(said[0], "red none") == 0 &&
              strcmp(said[1], "colour = red") == 0,
          "the program says \"red none\", then \"colour = red\"");
    check(standin_registered() == 0, "ArrDropFuncs withdrew them all");
    if (failures) {
        printf("%d checks failed\n", failures);
        return 1;
    }
    printf("the README's program ran as it says\n");
    return 0;
}
