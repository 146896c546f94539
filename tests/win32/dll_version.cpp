/*
 * dll_version.cpp - reads kovane.dll's version resource as Windows
 * programs do, through GetFileVersionInfo and VerQueryValue, and checks it
 * against what the DLL must carry: file and product version 1.0.0.0, no
 * file flags, target VOS_NT_WINDOWS32 (the value for 64-bit Windows as
 * well), file type DLL, one string table "040904b0" whose FileVersion and
 * ProductVersion are "1.0.0" - the text the loaded DLL's arrversion
 * returns - and whose LegalCopyright is the copyright line of LICENSE, and
 * the one translation U.S. English / Unicode. The loaded image must be a
 * DLL for this program's own processor (i386 PE32 or x86-64 PE32+) with
 * one version resource, VS_VERSION_INFO (id 1), in one language. VerQueryValue
 * finds a value but cannot say that it is the only one, so the version
 * data is also walked, bounds-checked, to count its blocks: one
 * StringFileInfo, one string table, one FileVersion and one
 * ProductVersion and one LegalCopyright, one VarFileInfo holding one
 * Translation. Prints what it found; exits 0 only when every check holds.
 *   dll_version KOVANE_DLL LICENSE
 */
#define INCL_RXFUNC
#include <rexxsaa.h>
#include <windows.h>

#include "check.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Characters from 0x80 up become '?', so the result is plain ASCII and can be compared with
// std::string literals and printed. The input must end in a null character.
std::string narrow(const wchar_t *w)
{
    std::string s;
    for (; *w; ++w)
        s += *w < 0x80 ? (char)*w : '?';
    return s;
}

// A module handle is the address at which the DLL is mapped, so the headers are read in place from
// memory: e_lfanew in the DOS header is the offset of the NT headers. The DLL must still be loaded
// here.
void check_image(HMODULE dll)
{
    const BYTE *base = (const BYTE *)dll;
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)base;
    // IMAGE_NT_HEADERS is this program's own kind, PE32 or PE32+.
    const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + dos->e_lfanew);
    printf("image: machine 0x%04x, characteristics 0x%04x\n",
           nt->FileHeader.Machine, nt->FileHeader.Characteristics);
#if defined(__x86_64__)
    check(nt->FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64, "machine is x86-64");
    check(nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC,
          "the image is PE32+ (64-bit)");
#else
    check(nt->FileHeader.Machine == IMAGE_FILE_MACHINE_I386, "machine is i386");
    check(nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC,
          "the image is PE32 (32-bit)");
#endif
    check((nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0,
          "the image is a DLL");
}

// The last parameter carries the address of the counter in check_resources. Returning TRUE keeps
// the enumeration going, so a second language is counted instead of being cut off after the first.
BOOL CALLBACK count_language(HMODULE, LPCWSTR, LPCWSTR, WORD language,
                             LONG_PTR seen)
{
    printf("version resource, language 0x%04x\n", language);
    ++*(int *)seen;
    return TRUE;
}

// A resource name is either a small integer in the pointer's place or a real string pointer, which
// IS_INTRESOURCE tells apart before the value is compared with 1. The counter's address is handed
// on unchanged, so the count runs over the languages of all names together.
BOOL CALLBACK each_name(HMODULE module, LPCWSTR type, LPWSTR name,
                        LONG_PTR languages)
{
    check(IS_INTRESOURCE(name) && (ULONG_PTR)name == 1,
          "the version resource is VS_VERSION_INFO (id 1)");
    EnumResourceLanguagesW(module, type, name, count_language, languages);
    return TRUE;
}

// Two enumerations are nested, names outside and languages inside, with one total. Two names of
// one language each give 2, as does one name in two languages. With no version resource the
// callbacks never run, the total stays 0 and the check fails.
void check_resources(HMODULE dll)
{
    int languages = 0;
    EnumResourceNamesW(dll, MAKEINTRESOURCEW(16) /* RT_VERSION */, each_name,
                       (LONG_PTR)&languages);
    check(languages == 1, "exactly one RT_VERSION resource");
}

// VerQueryValueW returns a pointer into data, not a copy, so nothing is freed here and f is valid
// only as long as the caller's buffer. The path "\\" asks for the root block's value.
void check_fixed(const void *data)
{
    VS_FIXEDFILEINFO *f = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(data, L"\\", (void **)&f, &n) || !f) {
        check(false, "VerQueryValue finds the fixed part");
        return;
    }
    // Each version is four 16-bit numbers packed in two 32-bit words, high half first: 0x00010000
    // prints as 1.0 and a low word of 0 as 0.0, together 1.0.0.0.
    printf("  signature        0x%08lx\n", f->dwSignature);
    printf("  file version     %lu.%lu.%lu.%lu\n", f->dwFileVersionMS >> 16,
           f->dwFileVersionMS & 0xffff, f->dwFileVersionLS >> 16,
           f->dwFileVersionLS & 0xffff);
    printf("  product version  %lu.%lu.%lu.%lu\n", f->dwProductVersionMS >> 16,
           f->dwProductVersionMS & 0xffff, f->dwProductVersionLS >> 16,
           f->dwProductVersionLS & 0xffff);
    printf("  file flags mask  0x%08lx\n", f->dwFileFlagsMask);
    printf("  file flags       0x%08lx\n", f->dwFileFlags);
    printf("  file OS          0x%08lx\n", f->dwFileOS);
    printf("  file type        0x%08lx\n", f->dwFileType);
    check(n == sizeof *f, "the fixed part is a 52-byte VS_FIXEDFILEINFO");
    check(f->dwSignature == VS_FFI_SIGNATURE,
          "VS_FIXEDFILEINFO signature is 0xFEEF04BD");
    check(f->dwFileVersionMS == 0x00010000 && f->dwFileVersionLS == 0,
          "file version is 1.0.0.0");
    check(f->dwProductVersionMS == 0x00010000 && f->dwProductVersionLS == 0,
          "product version is 1.0.0.0");
    check(f->dwFileFlagsMask == 0, "file flags mask is 0");
    check(f->dwFileFlags == 0, "file flags are 0");
    check(f->dwFileOS == VOS_NT_WINDOWS32,
          "file OS is VOS_NT_WINDOWS32 (0x00040004)");
    check(f->dwFileType == VFT_DLL, "file type is VFT_DLL (2)");
}

// A missing string gives "(none)" instead of stopping the run, so the caller's comparison fails
// and its message still gets printed.
std::string query_string(const void *data, const wchar_t *path)
{
    wchar_t *text = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(data, path, (void **)&text, &n) || !text)
        return "(none)";
    return narrow(text);
}

/* The text arrversion returns from the loaded DLL. */
std::string arrversion_text(HMODULE dll)
{
    RexxFunctionHandler *f =
        (RexxFunctionHandler *)(void *)GetProcAddress(dll, "arrversion");
    if (!f)
        return "(no arrversion)";
    // The result's text is taken by the length the function stored, not up to a null character.
    // The returned string owns its own copy, which lets main unload the DLL before the text is
    // compared.
    char buffer[RXAUTOBUFLEN];
    RXSTRING ret = {RXAUTOBUFLEN, buffer};
    if (f("ARRVERSION", 0, nullptr, "SESSION", &ret) != 0)
        return "(arrversion failed)";
    return std::string(ret.strptr, ret.strlength);
}

/* The line of LICENSE that starts "Copyright". */
std::string copyright_line(const char *path)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return "(no " + std::string(path) + ")";
    char line[512];
    std::string found = "(no copyright line in LICENSE)";
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "Copyright", 9) == 0) {
            // The line end is stripped because the string in the resource is compared whole with
            // this line. Only the first matching line counts; a file that cannot be opened or has
            // no such line yields a text in parentheses.
            found = line;
            while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
                found.pop_back();
            break;
        }
    fclose(f);
    return found;
}

void check_values(const void *data, const std::string &arrversion,
                  const std::string &copyright)
{
    // For this binary value n counts bytes, and one pair is two WORDs, so 4. The test n >= 4 makes
    // reading pair[1] possible, and n == 4 then rules out a second pair, which would give 8. The
    // pair matches the string table's name: 0x0409 and 1200, which is 0x04b0, make "040904b0".
    WORD *pair = nullptr;
    UINT n = 0;
    if (VerQueryValueW(data, L"\\VarFileInfo\\Translation", (void **)&pair, &n) &&
        pair && n >= 4) {
        printf("  translation      0x%04x, %u\n", pair[0], pair[1]);
        check(n == 4, "one translation pair");
        check(pair[0] == 0x409 && pair[1] == 1200,
              "translation is 0x409, 1200 (U.S. English, Unicode)");
    } else {
        check(false, "VerQueryValue finds the translation");
    }
    std::string file = query_string(data, L"\\StringFileInfo\\040904b0\\FileVersion");
    std::string product =
        query_string(data, L"\\StringFileInfo\\040904b0\\ProductVersion");
    printf("  FileVersion      \"%s\"\n", file.c_str());
    printf("  ProductVersion   \"%s\"\n", product.c_str());
    printf("  arrversion()     \"%s\"\n", arrversion.c_str());
    std::string legal =
        query_string(data, L"\\StringFileInfo\\040904b0\\LegalCopyright");
    printf("  LegalCopyright   \"%s\"\n", legal.c_str());
    check(legal == copyright, "LegalCopyright is LICENSE's \"" + copyright + "\"");
    check(file == "1.0.0", "FileVersion is \"1.0.0\"");
    check(product == "1.0.0", "ProductVersion is \"1.0.0\"");
    check(arrversion == "1.0.0", "arrversion returns \"1.0.0\"");
}

// One node of the version data: length, value length, type, key, then the
// value and the children, each 32-bit aligned from the start of the data.
struct block {
    // One past the block's last byte, without the padding that may follow it. Both pointers point
    // into the version data, so a block must not outlive that buffer.
    const BYTE *end;
    WORD value_length, type;
    std::string key;
    const BYTE *children;
};

// Rounds up the offset from the start of the data, not the address: offset 38 becomes 40, while 40
// stays 40.
const BYTE *align4(const BYTE *data, const BYTE *p)
{
    return data + ((p - data + 3) & ~3);
}

// Reads the block at "at", which must end by limit. On false, b may be partly filled and must not
// be used. The six header bytes are checked before they are read, and the block's own length then
// becomes the bound for its key and value.
bool read_block(const BYTE *data, const BYTE *at, const BYTE *limit, block *b)
{
    if (limit - at < 6)
        return false;
    WORD length = *(const WORD *)at;
    if (length < 6 || length > limit - at)
        return false;
    b->end = at + length;
    b->value_length = ((const WORD *)at)[1];
    b->type = ((const WORD *)at)[2];
    const BYTE *p = at + 6;
    b->key.clear();
    // The key is 16-bit characters up to a zero. Room for two bytes is checked before each read,
    // so a key without its zero ends at the block's end with false.
    for (;; p += 2) {
        if (b->end - p < 2)
            return false;
        WORD c = *(const WORD *)p;
        if (c == 0)
            break;
        b->key += c < 0x80 ? (char)c : '?';
    }
    // p stands on the key's terminating zero, hence the 2. In the root block the key's 15
    // characters end at offset 6 + 30 + 2 = 38, so the value starts at 40, and after its 52 bytes
    // the children start at 92.
    const BYTE *value = align4(data, p + 2);
    // Text values count 16-bit characters, binary ones bytes.
    size_t value_bytes = b->type == 1 ? 2 * (size_t)b->value_length : b->value_length;
    // The first test must come first: with value past the end, the difference would be negative
    // and turn into a huge size_t, letting the second test pass.
    if (value > b->end || value_bytes > (size_t)(b->end - value))
        return false;
    // Rounding up can put this beyond b->end when the block has no children; children_of then
    // finds nothing to read.
    b->children = align4(data, value + value_bytes);
    return true;
}

// Collects the direct children only; callers go deeper by calling it again on a child. The loop
// always moves on, since read_block refuses a length under 6. After a block that does not fit, a
// failure is counted and the children read so far are returned.
std::vector<block> children_of(const BYTE *data, const block &parent)
{
    std::vector<block> out;
    for (const BYTE *p = parent.children; p < parent.end;) {
        block b;
        if (parent.end - p >= 2 && *(const WORD *)p == 0)
            break; // padding at the very end
        if (!read_block(data, p, parent.end, &b)) {
            check(false, "a block of \"" + parent.key + "\" overruns it");
            break;
        }
        out.push_back(b);
        // A block's length leaves out the padding behind it, so the next sibling is looked for at
        // the next 32-bit boundary.
        p = align4(data, b.end);
    }
    return out;
}

int count_key(const std::vector<block> &blocks, const std::string &key)
{
    int n = 0;
    for (const block &b : blocks)
        n += b.key == key;
    return n;
}

// size is just the outer limit, as it includes the system's working space; once the root is read,
// its own length bounds everything below it.
void check_blocks(const BYTE *data, size_t size)
{
    block root;
    if (!read_block(data, data, data + size, &root)) {
        check(false, "the version data holds a root block");
        return;
    }
    check(root.key == "VS_VERSION_INFO", "root block is VS_VERSION_INFO");
    check(root.type == 0 && root.value_length == 52,
          "root value is a 52-byte VS_FIXEDFILEINFO");
    std::vector<block> top = children_of(data, root);
    check(count_key(top, "StringFileInfo") == 1, "one StringFileInfo");
    check(count_key(top, "VarFileInfo") == 1, "one VarFileInfo");
    for (const block &b : top) {
        if (b.key == "StringFileInfo") {
            std::vector<block> tables = children_of(data, b);
            // Counts all tables whatever their key, so a table for another language fails here
            // even if 040904b0 is there as well.
            check(tables.size() == 1, "StringFileInfo holds exactly one string table");
            for (const block &t : tables) {
                printf("  string table     %s\n", t.key.c_str());
                check(t.key == "040904b0", "the string table is 040904b0");
                std::vector<block> strings = children_of(data, t);
                for (const block &s : strings)
                    printf("    %s\n", s.key.c_str());
                check(count_key(strings, "FileVersion") == 1, "one FileVersion string");
                check(count_key(strings, "ProductVersion") == 1,
                      "one ProductVersion string");
                check(count_key(strings, "LegalCopyright") == 1,
                      "one LegalCopyright string");
            }
        } else if (b.key == "VarFileInfo") {
            check(count_key(children_of(data, b), "Translation") == 1,
                  "VarFileInfo holds one Translation");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        printf("usage: dll_version KOVANE_DLL LICENSE\n");
        return 2;
    }
    HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        printf("FAILED: LoadLibrary(%s): error %lu\n", argv[1], GetLastError());
        return 1;
    }
    // These three need the DLL loaded, so they come before FreeLibrary. Everything after it works
    // on the file's version data, fetched by path.
    check_image(dll);
    check_resources(dll);
    std::string arrversion = arrversion_text(dll);
    FreeLibrary(dll);

    std::wstring path(strlen(argv[1]) + 1, L'\0');
    int wide = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, &path[0],
                                   (int)path.size());
    // With a source length of -1 the count includes the terminating null, which is dropped here
    // because std::wstring keeps its own. A failed conversion returns 0 and leaves the path empty.
    path.resize(wide > 0 ? wide - 1 : 0);
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0) {
        printf("FAILED: GetFileVersionInfoSize: error %lu\n", GetLastError());
        return 1;
    }
    // DWORD elements give the buffer the 32-bit alignment that the walk's WORD reads rely on. The
    // division rounds down, so one more is added: 10 bytes need 3 elements, not 2.
    std::vector<DWORD> words(size / sizeof(DWORD) + 1);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, words.data())) {
        printf("FAILED: GetFileVersionInfo: error %lu\n", GetLastError());
        return 1;
    }
    printf("version data, %lu bytes with the system's working space\n", size);
    check_fixed(words.data());
    check_values(words.data(), arrversion, copyright_line(argv[2]));
    check_blocks((const BYTE *)words.data(), size);

    // Failed checks only add to the count, so one run reports them all; main returns early just
    // where there is no DLL or no version data to look at.
    if (failures) {
        printf("%d checks failed: version resource not as required\n", failures);
        return 1;
    }
    printf("version resource as required\n");
    return 0;
}
