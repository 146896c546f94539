/*
 * pe_version.cpp - reads the version resource out of a 32-bit Windows DLL
 * on the build host, from the file alone (PE headers, section table,
 * resource directory), and checks it against what kovane's DLL must carry:
 * file and product version 1.0.0.0, no file flags, target 32-bit Windows,
 * file type DLL, one string table "040904b0" whose FileVersion and
 * ProductVersion are "1.0.0", and the translation U.S. English / Unicode.
 * Every read is bounds-checked against the file, so a malformed or foreign
 * file is reported as a failure and never read past its end. Prints what it
 * found; exits 0 only when every check holds.
 *   pe_version DLL
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loads the whole DLL into one buffer and walks it by file offset: headers, then section table,
// then the type, name and language levels of the resource tree, then the nested version blocks.
// The byte readers all draw on this buffer, so it must be filled before the first read, and the
// section list must be complete before an RVA is translated. Damage that makes further reading
// pointless ends the run at once, while a wrong value is only counted, and the count decides the
// exit code at the end.
std::vector<unsigned char> image;
int failures = 0;

// Being noreturn lets file_offset end in a call to this with no return value after it.
[[noreturn]] void fatal(const std::string &what)
{
    std::fprintf(stderr, "pe_version: %s\n", what.c_str());
    std::exit(1);
}

// Reports a mismatch and carries on, so one run can list several wrong fields.
void check(bool ok, const std::string &what)
{
    if (!ok) {
        std::fprintf(stderr, "pe_version: FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// The second test subtracts only once off is known to be within the file, so neither side can
// wrap. With a 100-byte file, a 4-byte read at 98 fails because 4 > 2.
void need(uint64_t off, uint64_t n)
{
    if (off > image.size() || n > image.size() - off)
        fatal("file too short for a read at offset " + std::to_string(off));
}

// PE fields are little-endian whatever the host is.
uint32_t u16(uint64_t off)
{
    need(off, 2);
    return image[off] | image[off + 1] << 8;
}

// Checks all four bytes first, so a failure names the start of the field and not its upper half.
uint32_t u32(uint64_t off)
{
    need(off, 4);
    return u16(off) | (uint32_t)u16(off + 2) << 16;
}

// One section header: va and vsize place it in memory, raw and rawsize in the file.
struct section {
    uint32_t va, vsize, raw, rawsize;
};
std::vector<section> sections;

// Turns an RVA into a file offset and makes sure n bytes from there are present in the section's
// file data. With va 0x3000, raw 0x1200 and rawsize 0x400, RVA 0x3058 is 0x58 into the section and
// gives 0x1258, with room for up to 0x3A8 bytes.
uint64_t file_offset(uint32_t rva, uint32_t n)
{
    for (const section &s : sections) {
        // The larger size is used so that an address in the part of a section with no file data
        // still finds its section, and is then reported as beyond the file data.
        uint32_t span = s.vsize > s.rawsize ? s.vsize : s.rawsize;
        if (rva >= s.va && rva - s.va < span) {
            uint32_t into = rva - s.va;
            if (into > s.rawsize || n > s.rawsize - into)
                fatal("data at RVA " + std::to_string(rva) +
                      " lies beyond its section's file data");
            return (uint64_t)s.raw + into;
        }
    }
    fatal("RVA " + std::to_string(rva) + " is in no section");
}

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

// The resource tree: type, then name, then language.
struct dir_entry {
    // An integer id, or the offset of a name string when named is set; the top bit is already
    // stripped.
    uint32_t id;
    bool named;
    bool subdir;
    uint32_t target; // offset from the start of the resource section
};

// Reads one level of the tree; at is relative to res. A table has a 16-byte header, whose last two
// words count the named and the numbered entries, followed by 8-byte entries. The first check also
// keeps the later res_size - at - 16 from wrapping.
std::vector<dir_entry> directory(uint64_t res, uint32_t res_size, uint32_t at)
{
    if (at > res_size || res_size - at < 16)
        fatal("resource directory outside the resource data");
    uint32_t count = u16(res + at + 12) + u16(res + at + 14);
    if ((uint64_t)count * 8 > res_size - at - 16)
        fatal("resource directory entries outside the resource data");
    std::vector<dir_entry> out;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t e = res + at + 16 + 8 * (uint64_t)i;
        uint32_t name = u32(e), data = u32(e + 4);
        // The top bit of each word is a flag, the other 31 bits the value: a data word of
        // 0x80000018 means a subdirectory at offset 0x18.
        out.push_back({name & 0x7fffffffu, (name & 0x80000000u) != 0,
                       (data & 0x80000000u) != 0, data & 0x7fffffffu});
    }
    return out;
}

// One node of the version data: length, value length, type, key, then the
// value and the children, each 32-bit aligned from the start of the data.
struct block {
    // These are offsets into the file. children may lie past end when a block has none, because it
    // is rounded up.
    uint64_t start, end;
    uint32_t value_length, type;
    std::string key;
    uint64_t value, children;
};

// Rounds the distance from base, not the file offset itself. The root's 6 header bytes and 32
// bytes of key make 38, so its value starts at base + 40.
uint64_t align4(uint64_t base, uint64_t off)
{
    return base + ((off - base + 3) & ~(uint64_t)3);
}

// Reads up to a zero character, which must come before end. Each unit outside ASCII becomes '?',
// so such a text cannot equal the plain ASCII names it is compared with. after receives the offset
// just past the terminator, where read_block goes on to look for the value.
std::string utf16_at(uint64_t off, uint64_t end, uint64_t *after)
{
    std::string s;
    for (;;) {
        if (off + 2 > end)
            fatal("unterminated text in the version resource");
        uint32_t c = u16(off);
        off += 2;
        if (c == 0)
            break;
        s += c < 0x80 ? (char)c : '?';
    }
    if (after)
        *after = off;
    return s;
}

// data is the start of the whole version resource and serves only as the base for alignment; limit
// is the end of the enclosing block.
block read_block(uint64_t data, uint64_t off, uint64_t limit)
{
    block b;
    b.start = off;
    uint32_t length = u16(off);
    // Six bytes are the three header words. The minimum also guarantees that children_of moves
    // forward with every block it reads.
    if (length < 6 || off + length > limit)
        fatal("version block at " + std::to_string(off) +
              " overruns its parent");
    b.end = off + length;
    b.value_length = u16(off + 2);
    b.type = u16(off + 4);
    uint64_t after_key;
    b.key = utf16_at(off + 6, b.end, &after_key);
    b.value = align4(data, after_key);
    // Text values count 16-bit characters, binary ones bytes.
    uint64_t value_bytes = b.type == 1 ? 2 * (uint64_t)b.value_length
                                       : b.value_length;
    // "1.0.0" with its terminator counts as 6 characters, so 12 bytes. Testing b.value first keeps
    // the subtraction from wrapping.
    if (b.value > b.end || value_bytes > b.end - b.value)
        fatal("value of '" + b.key + "' overruns its block");
    b.children = align4(data, b.value + value_bytes);
    return b;
}

std::vector<block> children_of(uint64_t data, const block &parent)
{
    std::vector<block> out;
    for (uint64_t off = parent.children; off < parent.end;) {
        if (u16(off) == 0)
            break; // padding at the very end
        block b = read_block(data, off, parent.end);
        out.push_back(b);
        // A block's length need not include the padding after it, so the next sibling is sought at
        // the following 32-bit boundary.
        off = align4(data, b.end);
    }
    return out;
}

std::string text_value(const block &b)
{
    if (b.type != 1)
        return "(binary value)";
    return utf16_at(b.value, b.end, NULL);
}

// Reads the fixed part as 13 words, 52 bytes. Each version takes two words with two numbers in
// each: 0x00010000 followed by 0 prints as 1.0.0.0.
void check_fixed(uint64_t fixed)
{
    need(fixed, 52);
    uint32_t f[13];
    for (int i = 0; i < 13; ++i)
        f[i] = u32(fixed + 4 * i);
    std::printf("  signature        %s\n", hex(f[0]).c_str());
    std::printf("  file version     %u.%u.%u.%u\n", f[2] >> 16, f[2] & 0xffff,
                f[3] >> 16, f[3] & 0xffff);
    std::printf("  product version  %u.%u.%u.%u\n", f[4] >> 16, f[4] & 0xffff,
                f[5] >> 16, f[5] & 0xffff);
    std::printf("  file flags mask  %s\n", hex(f[6]).c_str());
    std::printf("  file flags       %s\n", hex(f[7]).c_str());
    std::printf("  file OS          %s\n", hex(f[8]).c_str());
    std::printf("  file type        %s\n", hex(f[9]).c_str());
    check(f[0] == 0xFEEF04BDu, "VS_FIXEDFILEINFO signature is 0xFEEF04BD");
    check(f[2] == 0x00010000u && f[3] == 0, "file version is 1.0.0.0");
    check(f[4] == 0x00010000u && f[5] == 0, "product version is 1.0.0.0");
    check(f[6] == 0, "file flags mask is 0");
    check(f[7] == 0, "file flags are 0");
    check(f[8] == 0x00040004u, "file OS is VOS_NT_WINDOWS32 (0x00040004)");
    check(f[9] == 2, "file type is VFT_DLL (2)");
}

void check_strings(uint64_t data, const block &sfi)
{
    std::vector<block> tables = children_of(data, sfi);
    check(tables.size() == 1, "StringFileInfo holds exactly one string table");
    for (const block &table : tables) {
        std::printf("  string table     %s\n", table.key.c_str());
        // The comparison is case-sensitive, so a key spelled 040904B0 fails.
        check(table.key == "040904b0", "the string table is 040904b0");
        // Counted per table, so a missing string and a duplicate both fail; strings with other
        // names are only printed.
        int file_version = 0, product_version = 0;
        for (const block &s : children_of(data, table)) {
            std::string value = text_value(s);
            std::printf("    %-18s \"%s\"\n", s.key.c_str(), value.c_str());
            if (s.key == "FileVersion") {
                ++file_version;
                check(value == "1.0.0", "FileVersion is \"1.0.0\"");
            } else if (s.key == "ProductVersion") {
                ++product_version;
                check(value == "1.0.0", "ProductVersion is \"1.0.0\"");
            }
        }
        check(file_version == 1, "one FileVersion string");
        check(product_version == 1, "one ProductVersion string");
    }
}

void check_translation(uint64_t data, const block &vfi)
{
    int seen = 0;
    for (const block &var : children_of(data, vfi)) {
        if (var.key != "Translation")
            continue;
        ++seen;
        // A pair is two 16-bit words, 4 bytes. A longer value fails here, yet its first pair is
        // still printed and checked; a shorter one is not read.
        check(var.value_length == 4, "one translation pair");
        if (var.value_length >= 4) {
            uint32_t lang = u16(var.value), cp = u16(var.value + 2);
            std::printf("  translation      0x%04x, %u\n", lang, cp);
            check(lang == 0x409 && cp == 1200,
                  "translation is 0x409, 1200 (U.S. English, Unicode)");
        }
    }
    check(seen == 1, "VarFileInfo holds one Translation");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        fatal("usage: pe_version DLL");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        fatal(std::string("cannot open ") + argv[1]);
    image.assign(std::istreambuf_iterator<char>(in),
                 std::istreambuf_iterator<char>());

    if (u16(0) != 0x5A4D)
        fatal("no MZ header");
    // The word at 0x3C holds the file offset of the PE signature.
    uint32_t pe = u32(0x3C);
    if (u32(pe) != 0x00004550)
        fatal("no PE signature");
    check(u16(pe + 4) == 0x14C, "machine is i386");
    check((u16(pe + 22) & 0x2000) != 0, "the image is a DLL");
    uint32_t nsections = u16(pe + 6);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    uint64_t opt = pe + 24;
    uint32_t opt_size = u16(pe + 20);
    if (u16(opt) != 0x10B)
        fatal("not a PE32 (32-bit) image");
    // In PE32 the data directories start at byte 96, 8 bytes each, and the word at 92 counts them.
    // Resources are the third, so the header needs at least 120 bytes.
    if (opt_size < 96 + 3 * 8 || u32(opt + 92) < 3)
        fatal("optional header has no resource directory entry");
    uint32_t res_rva = u32(opt + 96 + 2 * 8);
    uint32_t res_size = u32(opt + 96 + 2 * 8 + 4);
    for (uint32_t i = 0; i < nsections; ++i) {
        // The section table starts where the optional header's declared size ends, with 40 bytes
        // per header.
        uint64_t s = opt + opt_size + 40 * (uint64_t)i;
        sections.push_back({u32(s + 12), u32(s + 8), u32(s + 20), u32(s + 16)});
    }
    if (res_rva == 0 || res_size == 0)
        fatal("the image has no resources");
    // Requiring the whole resource range to lie in one section's file data lets the tree walk
    // check its offsets against res_size alone.
    uint64_t res = file_offset(res_rva, res_size);

    const uint32_t RT_VERSION = 16;
    int versions = 0;
    for (const dir_entry &type : directory(res, res_size, 0)) {
        if (type.named || type.id != RT_VERSION)
            continue;
        if (!type.subdir)
            fatal("RT_VERSION entry is not a directory");
        for (const dir_entry &name : directory(res, res_size, type.target)) {
            if (!name.subdir)
                fatal("version resource name entry is not a directory");
            check(!name.named && name.id == 1,
                  "the version resource is VS_VERSION_INFO (id 1)");
            for (const dir_entry &lang :
                 directory(res, res_size, name.target)) {
                // A language entry must be a leaf, pointing to a 16-byte data entry inside the
                // resource range.
                if (lang.subdir || lang.target > res_size ||
                    res_size - lang.target < 16)
                    fatal("bad version resource data entry");
                ++versions;
                // Unlike the offsets in the tree, this is an RVA, so it goes through the section
                // table again.
                uint32_t data_rva = u32(res + lang.target);
                uint32_t data_size = u32(res + lang.target + 4);
                uint64_t data = file_offset(data_rva, data_size);
                std::printf("version resource, language 0x%04x, %u bytes\n",
                            lang.id, data_size);

                block root = read_block(data, data, data + data_size);
                check(root.key == "VS_VERSION_INFO",
                      "root block is VS_VERSION_INFO");
                check(root.type == 0 && root.value_length == 52,
                      "root value is a 52-byte VS_FIXEDFILEINFO");
                check_fixed(root.value);
                int sfi = 0, vfi = 0;
                for (const block &child : children_of(data, root)) {
                    if (child.key == "StringFileInfo") {
                        ++sfi;
                        check_strings(data, child);
                    } else if (child.key == "VarFileInfo") {
                        ++vfi;
                        check_translation(data, child);
                    }
                }
                check(sfi == 1, "one StringFileInfo");
                check(vfi == 1, "one VarFileInfo");
            }
        }
    }
    // Counted over all names and languages, so a DLL without a version resource fails here, as
    // does one with a second language.
    check(versions == 1, "exactly one RT_VERSION resource");

    if (failures) {
        std::fprintf(stderr, "pe_version: version resource not as required\n");
        return 1;
    }
    std::printf("version resource as required\n");
    return 0;
}
