/*
 * os2_standin.cpp - DosAllocMem and DosFreeMem for the OS/2 variant's
 * tests. DosAllocMem refuses any request without read, write and commit,
 * records the flags it was given, and when told to fail returns an error
 * code while leaving a non-null pointer behind, as nothing promises the
 * pointer is cleared: the binding must go by the return code alone.
 */
#include "os2.h"

#include "standin/internal.h"
#include "standin/os2_standin.h"

namespace {
ULONG last_flags = 0;
int dummy_block;
} // namespace

namespace standin {
ULONG os2_last_flags() { return last_flags; }
} // namespace standin

APIRET APIENTRY DosAllocMem(PPVOID block, ULONG size, ULONG flags)
{
    last_flags = flags;
    const ULONG needed = PAG_READ | PAG_WRITE | PAG_COMMIT;
    void *p = (flags & needed) == needed
                  ? standin::result_buffer(size, standin::OS2_MEMORY)
                  : NULL;
    if (!p) {
        *block = &dummy_block;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *block = p;
    return 0;
}

APIRET APIENTRY DosFreeMem(PVOID block)
{
    standin::release(block, standin::OS2_MEMORY);
    return 0;
}
