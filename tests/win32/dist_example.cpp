/*
 * dist_example.cpp - runs the example of the Windows zip's README.txt
 * against the kovane.dll unpacked from the zip, with the stand-in
 * regina.dll beside this program in the interpreter's place. It does what
 * Regina does for the REXX program: RxFuncAdd('ArrLoadFuncs', 'kovane',
 * 'arrloadfuncs') loads the DLL and looks the entry up by name; the call
 * of ArrLoadFuncs registers the 16 functions; every later call in the
 * program goes, by its upper-case name, to the entry point registered
 * under it. What the program would say is compared with the lines the
 * README shows. Exits 0 only when all holds.
 *   dist_example KOVANE_DLL
 */
// standin.h first: it asks rexxsaa.h for the variable pool's types.
#include "standin/standin.h"
#include "check.h"

#include <windows.h>

#include <ctype.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

struct result {
    ULONG rc;
    std::string text;
};

result call(RexxFunctionHandler *f, const char *name,
            const std::vector<std::string> &args)
{
    std::vector<RXSTRING> argv;
    for (const std::string &a : args)
        argv.push_back({(ULONG)a.size(), const_cast<char *>(a.data())});
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret = {RXAUTOBUFLEN, buffer};
    result r;
    r.rc = f(name, (ULONG)argv.size(), argv.empty() ? nullptr : argv.data(),
             "SESSION", &ret);
    if (r.rc == 0 && ret.strptr)
        r.text.assign(ret.strptr, ret.strlength);
    if (ret.strptr && ret.strptr != buffer)
        standin::free_result(ret.strptr);
    return r;
}

/* A call as the REXX program writes it, in any case: Regina upper-cases the
   name and calls what was registered under it. */
std::string rexx(const std::string &name, const std::vector<std::string> &args)
{
    std::string upper = name;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    RexxFunctionHandler *f = standin::entry_of(upper);
    if (!f) {
        check(false, upper + " is registered");
        return "";
    }
    result r = call(f, upper.c_str(), args);
    check(r.rc == 0, name + " returns 0, not " + std::to_string(r.rc));
    return r.text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        printf("usage: dist_example KOVANE_DLL\n");
        return 2;
    }
    HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        printf("FAILED: LoadLibrary(%s): error %lu\n", argv[1], GetLastError());
        return 1;
    }
    RexxFunctionHandler *load =
        (RexxFunctionHandler *)(void *)GetProcAddress(dll, "arrloadfuncs");
    if (!load) {
        printf("FAILED: kovane.dll has no export arrloadfuncs\n");
        return 1;
    }
    result loaded = call(load, "ARRLOADFUNCS", {});
    check(loaded.rc == 0 && loaded.text == "0", "ArrLoadFuncs returns \"0\"");
    check(standin::registered().size() == 16, "ArrLoadFuncs registered 16 functions");

    // The README's program, line by line; said collects what it says.
    std::vector<std::string> said;
    std::string h = rexx("arrnew", {"none"});
    check(h.size() == sizeof(void *), "arrnew gives a handle as long as a pointer");
    rexx("arrset", {h, "colour", "red"});
    said.push_back(rexx("arrget", {h, "colour"}) + " " + rexx("arrget", {h, "size"}));
    for (std::string k = rexx("arrdoover", {h, "restart"}); !k.empty();
         k = rexx("arrdoover", {h}))
        said.push_back(k + " = " + rexx("arrget", {h, k}));
    rexx("arrdrop", {h});
    rexx("arrdropfuncs", {});

    std::vector<std::string> want = {"red none", "colour = red"};
    for (const std::string &line : said)
        printf("%s\n", line.c_str());
    check(said == want, "the program says \"red none\", then \"colour = red\"");
    check(standin::registered().empty(), "ArrDropFuncs withdrew them all");
    check(standin::results_out() == 0, "no result buffer left over");
    FreeLibrary(dll);

    if (failures) {
        printf("%d checks failed\n", failures);
        return 1;
    }
    printf("the README's example ran as it says\n");
    return 0;
}
