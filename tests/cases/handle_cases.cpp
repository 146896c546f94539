/*
 * handle_cases.cpp - the check bits that a handle carries, generation by
 * generation, under the fixed secret test builds start from: the same on
 * every build of one pointer size (Linux, Windows and OS/2 alike), so
 * that the shuffle and its layout into the handle are one code path. Run
 * by the GoogleTest suite and by the OS/2 store program.
 */
#include "handle_cases.h"

#include "case_check.h"
#include "registry.h"
#include "secret.h"

namespace {

#if UINTPTR_MAX > 0xFFFFFFFFu
const uintptr_t CHECKS[] = {
    (uintptr_t)0x270d000000000007ull, (uintptr_t)0x22c2000000000079ull,
    (uintptr_t)0xb1df0000000000c1ull, (uintptr_t)0xd247000000000095ull,
    (uintptr_t)0xbc0a000000000057ull, (uintptr_t)0xd55b0000000000a6ull,
    (uintptr_t)0x5ed1000000000061ull, (uintptr_t)0xb9e1000000000050ull,
};
#else
const uintptr_t CHECKS[] = {0x6e3, 0x4fa, 0x2f, 0x79d, 0x7c3, 0x835, 0x3ce, 0xf87};
#endif

} // namespace

void run_handle_known_answers(void)
{
    secret_fix(0); // as at the start, whatever tests ran before
    for (uint32_t g = 0; g < KOVANE_COUNT_OF(CHECKS); ++g)
        CASE_EQ(registry_check_for(g), CHECKS[g], "handle check");
}
