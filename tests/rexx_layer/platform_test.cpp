// The platform column this binary was built for, against the other: where
// a long result comes from, what gives pool buffers back, and how a stem
// name is upper-cased. Built twice, for Regina and for OS/2.
#include "standin/fixture.h"

#ifdef KOVANE_OS2
#include "os2.h"
#include "standin/os2_standin.h"
#endif

#include <ctype.h>
#include <locale.h>

namespace {

#ifdef KOVANE_OS2
const standin::allocator RESULTS_FROM = standin::OS2_MEMORY;
#else
const standin::allocator RESULTS_FROM = standin::REGINA_MEMORY;
#endif

class Platform : public RexxLayer {};

TEST_F(Platform, LongResultsComeFromThePlatformsAllocator)
{
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "k", std::string(257, 'v')}).rc, 0u);
    char buffer[RXAUTOBUFLEN];
    RXSTRING argv[2] = {rx(h), rx("k")};
    RXSTRING ret = {RXAUTOBUFLEN, buffer};
    ASSERT_EQ(arrget("ARRGET", 2, argv, "", &ret), 0u);
    EXPECT_EQ(standin::owner_of(ret.strptr), RESULTS_FROM);
#ifdef KOVANE_OS2
    EXPECT_EQ(standin::os2_last_flags() & (PAG_READ | PAG_WRITE | PAG_COMMIT),
              PAG_READ | PAG_WRITE | PAG_COMMIT);
#endif
    standin::free_result(ret.strptr);
    // Refused: under OS/2 the allocator returns an error code and leaves a
    // stray pointer, which must not be taken for a buffer.
    standin::refuse_results_from(1);
    EXPECT_EQ(call(arrget, {h, "k"}).rc, 5u);
    drop(h);
}

TEST_F(Platform, PoolBuffersGoBackThroughThePlatformsRelease)
{
    standin::variables()["X.1"] = "one";
    standin::variables()["X.2"] = "two";
    standin::variables()["Y.1"] = "other";
    long before = standin::pool_releases(RESULTS_FROM);
    outcome o = call(arrfromstem, {"x"});
    ASSERT_EQ(o.rc, 0u);
    EXPECT_EQ(standin::pool_releases(RESULTS_FROM) - before, 6)
        << "a name and a value for each of the three variables";
    drop(o.result);
}

TEST_F(Platform, StemNamesAreUpperCasedByThePlatformRule)
{
#ifdef _WIN32
    // The Windows C runtime names its locales its own way; code page 1252
    // agrees with Latin-1 on the bytes this test uses.
    const char *latin1 = setlocale(LC_CTYPE, "German_Germany.1252");
#else
    const char *latin1 = setlocale(LC_CTYPE, "de_DE.ISO-8859-1");
#endif
    ASSERT_NE(latin1, nullptr) << "the Latin-1 test locale is missing";
    // Through a volatile: GCC 12 at -O3 folds toupper of a constant as if
    // in the C locale, and would fail this check whatever the locale says.
    volatile int a_umlaut = 0xE4;
    ASSERT_EQ(toupper(a_umlaut), 0xC4) << "this locale maps a-umlaut";
    std::string h = new_array();
    ASSERT_EQ(call(arrset, {h, "k", "v"}).rc, 0u);
    ASSERT_EQ(call(arrtostem, {h, "st\xE4m"}).rc, 0u);
    setlocale(LC_CTYPE, "C");
#ifdef KOVANE_OS2
    const char *want = "ST\xE4M.k"; // ASCII letters only
#else
    const char *want = "ST\xC4M.k"; // the C library's toupper
#endif
    EXPECT_EQ(standin::variables().count(want), 1u);
    EXPECT_EQ(standin::variables().size(), 1u);
    drop(h);
}

} // namespace
