/*
 * low_reserved.cpp - runs a Windows program with the low 4 GiB of its
 * address space taken before the program's first instruction. The program
 * is created suspended, when only its image, ntdll and the loader's own
 * heap are mapped and no DLL has run its start-up code; every free region
 * below 4 GiB is then reserved in it, without access (low_memory.h), and
 * the program resumed. The C runtime's heap, made when msvcrt starts, and every block
 * from it then lie above 4 GiB, so a pointer or handle cut to 32 bits
 * anywhere names reserved memory and faults. Prints what it reserved and
 * passes the program's exit code on.
 *   low_reserved PROGRAM [ARG...]
 */
#include "low_memory.h"

#include <windows.h>

#include <stdio.h>

#include <string>

int main(int argc, char **argv)
{
    if (argc < 2) {
        printf("usage: low_reserved PROGRAM [ARG...]\n");
        return 2;
    }
    std::string command;
    for (int i = 1; i < argc; ++i)
        command += (i > 1 ? " \"" : "\"") + std::string(argv[i]) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    if (!CreateProcessA(argv[1], &command[0], nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &child)) {
        printf("FAILED: CreateProcess(%s): error %lu\n", argv[1], GetLastError());
        return 1;
    }
    unsigned long long reserved = reserve_low(child.hProcess);
    printf("low_reserved: %llu MiB below 4 GiB reserved in %s\n", reserved >> 20,
           argv[1]);
    fflush(stdout);
    ResumeThread(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD rc = 1;
    GetExitCodeProcess(child.hProcess, &rc);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return (int)rc;
}
