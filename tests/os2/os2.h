/*
 * os2.h - a stand-in for the few OS/2 control-program declarations the
 * library's OS/2 binding uses, so that variant builds and runs its tests
 * on Linux. The calls behave as the binding expects of OS/2: DosAllocMem
 * delivers a block through its first argument and returns 0, or returns an
 * error code; DosFreeMem gives a block back. See os2_standin.cpp. The
 * store's fallback secret reads the clocks: DosTmrQueryTime (the
 * high-resolution timer) and DosQuerySysInfo (QSV_MS_COUNT alone), in
 * os2_timer_standin.cpp. The thread record's thread-local memory:
 * DosAllocThreadLocalMemory and DosFreeThreadLocalMemory, in
 * os2_thread_standin.cpp.
 */
#ifndef KOVANE_TEST_OS2_H
#define KOVANE_TEST_OS2_H

#ifndef ULONG_TYPEDEFED
typedef unsigned long ULONG;
#define ULONG_TYPEDEFED
#endif
#ifndef PVOID_TYPEDEFED
typedef void *PVOID;
#define PVOID_TYPEDEFED
#endif
typedef PVOID *PPVOID;
typedef ULONG *PULONG;
#ifndef APIRET
#define APIRET ULONG
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

#define PAG_READ 0x0001UL
#define PAG_WRITE 0x0002UL
#define PAG_EXECUTE 0x0004UL
#define PAG_COMMIT 0x0010UL
#define ERROR_NOT_ENOUGH_MEMORY 8UL
#define QSV_MS_COUNT 14UL

typedef struct {
    ULONG ulLo;
    ULONG ulHi;
} QWORD;
typedef QWORD *PQWORD;

#ifdef __cplusplus
extern "C" {
#endif

APIRET APIENTRY DosAllocMem(PPVOID block, ULONG size, ULONG flags);
APIRET APIENTRY DosFreeMem(PVOID block);
APIRET APIENTRY DosTmrQueryTime(PQWORD time);
APIRET APIENTRY DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer,
                                ULONG length);
APIRET APIENTRY DosAllocThreadLocalMemory(ULONG words, PULONG *block);
APIRET APIENTRY DosFreeThreadLocalMemory(PULONG block);

#ifdef __cplusplus
}
#endif

#endif
