/*
 * dll_calls.cpp - loads kovane.dll as a Windows program does and calls it.
 * Each export of exports/exports.txt is resolved by name and by ordinal,
 * and the two must give one address; ordinals 14 to 100, and 107, resolve
 * to nothing. Every export is then called through a thunk that measures
 * how many bytes of arguments the callee took off the stack: on 32-bit
 * Windows 20 for each REXX function (stdcall, five arguments) and none for
 * each C function (cdecl); on 64-bit Windows, which has one convention in
 * which the caller clears the stack, none for any. The calls make a short
 * session - an array made, filled, read, walked, copied, written to a stem
 * and made again from it, the functions registered and withdrawn, a C
 * table used - so each result is checked as well, handles included, which
 * are as long as a pointer; and the calls that reach the interpreter go
 * through kovane.dll's imports into the stand-in regina.dll beside this
 * program, whose record of them is checked too. Prints each call; exits 0
 * only when all holds.
 *   dll_calls KOVANE_DLL EXPORTS_TXT
 */
// standin.h first: it asks rexxsaa.h for the variable pool's types.
#include "standin/standin.h"
#include "check.h"
#include "kovane.h"

#include <windows.h>

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" uintptr_t stack_call(const void *fn, unsigned nargs,
                                const uintptr_t *args, long *popped);

#if defined(__i386__)
/* Pushes args[nargs - 1] down to args[0], calls fn, and stores in *popped
   how far the stack pointer rose during the call: what the callee took
   off. The stack is then put back as it was before the pushes, so a
   callee of either convention returns here cleanly. ebx, esi and edi are
   saved by callees of both conventions. */
asm(R"(
    .text
    .globl _stack_call
    .def _stack_call; .scl 2; .type 32; .endef
_stack_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %ebx
    movl 12(%ebp), %ecx
    movl 16(%ebp), %esi
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  movl %esp, %edi
    call *8(%ebp)
    movl %esp, %ecx
    subl %edi, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %ebx, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
const long REXX_POPS = 20;
#elif defined(__x86_64__)
/* The same for the x64 convention: a 16-byte aligned block of at least
   four words holds args[0] up, the first four go in rcx, rdx, r8 and r9
   as well, the rest lie above the callee's 32-byte home area, where the
   convention wants them. rbx, rsi, rdi and r12 are saved by any callee. */
asm(R"(
    .text
    .globl stack_call
    .def stack_call; .scl 2; .type 32; .endef
stack_call:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    movq %rcx, %r11
    movl %edx, %ebx
    movq %r8, %rsi
    movq %r9, %r12
    movl %ebx, %eax
    cmpl $4, %eax
    jae 1f
    movl $4, %eax
1:  leaq 15(,%rax,8), %rax
    andq $-16, %rax
    subq %rax, %rsp
    xorl %ecx, %ecx
2:  cmpl %ebx, %ecx
    jae 3f
    movq (%rsi,%rcx,8), %rax
    movq %rax, (%rsp,%rcx,8)
    incl %ecx
    jmp 2b
3:  movq (%rsp), %rcx
    movq 8(%rsp), %rdx
    movq 16(%rsp), %r8
    movq 24(%rsp), %r9
    movq %rsp, %rdi
    call *%r11
    movq %rsp, %rcx
    subq %rdi, %rcx
    movl %ecx, (%r12)
    leaq -32(%rbp), %rsp
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret
)");
const long REXX_POPS = 0;
#else
#error "dll_calls: no call thunk for this processor"
#endif

namespace {

struct export_row {
    unsigned ordinal;
    std::string name, frame;
};

std::vector<export_row> read_exports(const char *path)
{
    std::vector<export_row> rows;
    FILE *f = fopen(path, "r");
    if (!f) {
        printf("FAILED: cannot open %s\n", path);
        ++failures;
        return rows;
    }
    char line[256], name[64], frame[16];
    unsigned ordinal;
    while (fgets(line, sizeof line, f))
        if (line[0] != '#' && sscanf(line, "%u %63s %15s", &ordinal, name, frame) == 3)
            rows.push_back({ordinal, name, frame});
    fclose(f);
    return rows;
}

std::map<std::string, const void *> entry;
std::map<std::string, std::string> frame_of;
std::set<std::string> called;

/* The thunk's result is the whole return register; a callee that returns
   a narrower type leaves the bits above it undefined, so callers cut it. */
uintptr_t measured(const std::string &name, std::vector<uintptr_t> args)
{
    auto it = entry.find(name);
    if (it == entry.end() || !it->second) {
        check(false, name + " was not resolved, so not called");
        return 0;
    }
    long popped = -1;
    uintptr_t rc = stack_call(it->second, (unsigned)args.size(), args.data(),
                              &popped);
    long want = frame_of[name] == "rexx" ? REXX_POPS : 0;
    printf("  %-14s %-4s took %ld bytes of arguments off the stack\n",
           name.c_str(), frame_of[name].c_str(), popped);
    check(popped == want, name + " takes " + std::to_string(want) +
                              " bytes of arguments off the stack, not " +
                              std::to_string(popped));
    called.insert(name);
    return rc;
}

uintptr_t word(const void *p) { return (uintptr_t)p; }

struct rexx_result {
    unsigned long rc;
    std::string text;
};

/* A REXX call as Regina makes it: argument descriptors, a 256-byte result
   buffer; a longer result is handed back to the interpreter's memory. */
rexx_result rexx(const std::string &name, const std::vector<std::string> &args)
{
    std::vector<RXSTRING> argv;
    for (const std::string &a : args)
        argv.push_back({(ULONG)a.size(), const_cast<char *>(a.data())});
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret = {RXAUTOBUFLEN, buffer};
    std::string upper = name;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    rexx_result r;
    r.rc = (ULONG)measured(name, {word(upper.c_str()), argv.size(),
                           word(argv.empty() ? nullptr : argv.data()),
                           word("SESSION"), word(&ret)});
    if (r.rc == 0 && ret.strptr)
        r.text.assign(ret.strptr, ret.strlength);
    if (ret.strptr != buffer && ret.strptr) {
        check(standin::owner_of(ret.strptr) == standin::REGINA_MEMORY,
              name + ": a long result comes from RexxAllocateMemory");
        standin::free_result(ret.strptr);
    }
    return r;
}

void expect(const rexx_result &r, const std::string &want, const std::string &what)
{
    check(r.rc == 0, what + " returns 0, not " + std::to_string(r.rc));
    check(r.text == want, what + " gives \"" + want + "\", not \"" + r.text + "\"");
}

std::string handle(const rexx_result &r, const std::string &what)
{
    check(r.rc == 0 && r.text.size() == sizeof(void *) && r.text != "0",
          what + " gives a " + std::to_string(sizeof(void *)) + "-byte handle");
    return r.text;
}

#if defined(__i386__)
__attribute__((stdcall)) int two_words(int a, int b) { return a + b; }
__attribute__((cdecl)) int two_words_cdecl(int a, int b) { return a - b; }

/* The thunk itself tells the two conventions apart. */
void check_thunk()
{
    long popped = -1;
    uintptr_t args[2] = {5, 3};
    check(stack_call((const void *)two_words, 2, args, &popped) == 8 && popped == 8,
          "the thunk sees a stdcall function of two words take 8 bytes");
    check(stack_call((const void *)two_words_cdecl, 2, args, &popped) == 2 &&
              popped == 0,
          "the thunk sees a cdecl function take none");
}
#else
/* Six arguments: four in registers, two on the stack. */
__attribute__((noinline)) uintptr_t six_words(uintptr_t a, uintptr_t b,
                                              uintptr_t c, uintptr_t d,
                                              uintptr_t e, uintptr_t f)
{
    return a + 2 * b + 4 * c + 8 * d + 16 * e + ((uintptr_t)1 << 40) * f;
}

/* The thunk passes each argument where the convention puts it. */
void check_thunk()
{
    long popped = -1;
    uintptr_t args[6] = {1, 1, 1, 1, 1, 1};
    check(stack_call((const void *)six_words, 6, args, &popped) ==
                  31 + ((uintptr_t)1 << 40) &&
              popped == 0,
          "the thunk passes six words, the last two on the stack, and the "
          "callee takes none off");
}
#endif

void session()
{
    printf("calls:\n");
    expect(rexx("arrversion", {"ignored", "2"}), "1.0.0", "arrversion");
    std::string h = handle(rexx("arrnew", {"dflt"}), "arrnew");
    expect(rexx("arrset", {h, "colour", "red"}), "0", "arrset");
    expect(rexx("arrget", {h, "colour"}), "red", "arrget of a key");
    expect(rexx("arrin", {h, "colour"}), "1", "arrin");
    expect(rexx("arrdefault", {h, "none"}), "0", "arrdefault");
    expect(rexx("arrget", {h, "size"}), "none", "arrget of the default");
    std::string long_value(300, 'v');
    expect(rexx("arrset", {h, "long", long_value}), "0", "arrset of 300 bytes");
    expect(rexx("arrget", {h, "long"}), long_value, "arrget of 300 bytes");
    expect(rexx("arrdrop", {h, "long"}), "0", "arrdrop of a key");
    expect(rexx("arrdoover", {h}), "colour", "arrdoover");
    std::string copy = handle(rexx("arrcopy", {h}), "arrcopy");
    check(rexx("arrget", {"abc", "k"}).rc == 22, "a 3-byte handle gives 22");

    standin::variables()["S.stale"] = "gone";
    check(rexx("arrtostem", {h, "s"}).rc == 0, "arrtostem returns 0");
    auto &vars = standin::variables();
    check(vars.size() == 2 && vars["S."] == "none" && vars["S.colour"] == "red",
          "arrtostem wrote S. and S.colour into the interpreter, and dropped S.stale");
    long released = standin::pool_releases(standin::REGINA_MEMORY);
    std::string from = handle(rexx("arrfromstem", {"s"}), "arrfromstem");
    check(standin::pool_releases(standin::REGINA_MEMORY) - released == 4,
          "arrfromstem gave the interpreter's two names and two values back");
    expect(rexx("arrget", {from, "colour"}), "red", "arrget from the stem's array");
    expect(rexx("arrget", {from, "absent"}), "none", "the stem's value as default");

    expect(rexx("arrloadfuncs", {}), "0", "arrloadfuncs");
    check(standin::registered().size() == 16 &&
              standin::registered().front() == "ARRNEW" &&
              standin::registered().back() == "ARRERROR",
          "arrloadfuncs registered the 16 functions, ARRNEW to ARRERROR");
    expect(rexx("arrdropfuncs", {}), "0", "arrdropfuncs");
    check(standin::registered().empty(), "arrdropfuncs withdrew them all");

    for (const std::string &a : {h, copy, from})
        expect(rexx("arrdrop", {a}), "0", "arrdrop of an array");
    check(standin::results_out() == 0 && standin::pool_buffers_out() == 0,
          "no interpreter buffer left over");

    // No arguments: here either convention takes none; the other five tell.
    hash_table *t = (hash_table *)measured("kovane_new", {});
    check(t != nullptr, "kovane_new gives a table");
    RXSTRING k = {1, const_cast<char *>("k")}, v = {2, const_cast<char *>("vv")};
    check((int)measured("kovane_set", {word(t), word(&k), word(&v)}) == 1,
          "kovane_set gives 1");
    RXSTRING *got = (RXSTRING *)measured("kovane_get", {word(t), word(&k)});
    check(got && got->strlength == 2 && memcmp(got->strptr, "vv", 2) == 0,
          "kovane_get finds the value");
    RXSTRING *key = nullptr, *value = nullptr;
    check((int)measured("kovane_iterate", {word(t), 0, word(&key), word(&value)}) == 1 &&
              key && key->strlength == 1 && value == got,
          "kovane_iterate steps to the one entry");
    measured("kovane_drop", {word(t), word(&k)});
    check(measured("kovane_get", {word(t), word(&k)}) == 0,
          "kovane_drop removed the key");
    measured("kovane_delete", {word(t)});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        printf("usage: dll_calls KOVANE_DLL EXPORTS_TXT\n");
        return 2;
    }
    check_thunk();
    std::vector<export_row> rows = read_exports(argv[2]);
    check(rows.size() == 19, "exports.txt lists 19 functions");

    HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        printf("FAILED: LoadLibrary(%s): error %lu\n", argv[1], GetLastError());
        return 1;
    }
    printf("exports:\n");
    for (const export_row &r : rows) {
        FARPROC by_name = GetProcAddress(dll, r.name.c_str());
        FARPROC by_ordinal = GetProcAddress(dll, MAKEINTRESOURCEA(r.ordinal));
        printf("  %3u %-14s %p %p\n", r.ordinal, r.name.c_str(),
               (void *)by_name, (void *)by_ordinal);
        check(by_name != nullptr, r.name + " resolves by name");
        check(by_name == by_ordinal,
              r.name + " resolves by ordinal " + std::to_string(r.ordinal) +
                  " to the same address");
        entry[r.name] = (const void *)by_name;
        frame_of[r.name] = r.frame;
    }
    for (unsigned ordinal = 14; ordinal <= 107; ++ordinal)
        if (ordinal <= 100 || ordinal == 107)
            check(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal)) == nullptr,
                  "ordinal " + std::to_string(ordinal) + " leads nowhere");

    session();
    for (const export_row &r : rows)
        check(called.count(r.name) == 1, r.name + " was called");
    FreeLibrary(dll);

    if (failures) {
        printf("%d checks failed\n", failures);
        return 1;
    }
    printf("all %zu exports resolve alike by name and ordinal and keep their "
           "calling convention\n", rows.size());
    return 0;
}
