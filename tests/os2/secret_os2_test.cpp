// The process secret as the OS/2 build draws it: there is no random
// source, so the secret is mixed from the OS/2 clocks, addresses and a
// counter, and is still new on every draw.
#include "os2_timer_standin.h"
#include "secret.h"

#include <gtest/gtest.h>

#include <set>

TEST(SecretOs2, MixedFromTheClocks)
{
    unsigned char b[8];
    EXPECT_FALSE(system_random(b, sizeof b)) << "OS/2 has no random source";
    unsigned long reads = os2_timer_reads();
    std::set<uint64_t> secrets;
    for (int i = 0; i < 100; ++i) {
        secret_from_system();
        secrets.insert(process_secret());
    }
    EXPECT_GE(os2_timer_reads(), reads + 200) << "both clocks, every draw";
    EXPECT_EQ(secrets.size(), 100u);
    std::set<uint64_t> fresh;
    for (int i = 0; i < 100; ++i)
        fresh.insert(secret_fresh());
    EXPECT_EQ(fresh.size(), 100u);
}
