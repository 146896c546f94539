// The bucket function: the documented examples, and agreement with the
// plain byte-by-byte definition for keys of every length around the
// chunk size the fast version reduces at.
#include "support/rx.h"
#include "table.h"

#include <gtest/gtest.h>

#include <random>

namespace {

uint32_t reference_bucket(const std::string &key)
{
    uint32_t h = 0;
    for (unsigned char b : key)
        h = (2 * h + b) % 1013;
    return h;
}

TEST(Bucket, DocumentedExamples)
{
    const struct {
        std::string key;
        uint32_t bucket;
    } cases[] = {
        {"", 0}, {"a", 97}, {"ab", 292}, {"abc", 683}, {"\xFF", 255},
        {" !", 97}, {std::string("\0", 1), 0},
    };
    for (const auto &c : cases) {
        RXSTRING k = rx(c.key);
        EXPECT_EQ(bucket_of(&k), c.bucket) << "key \"" << c.key << "\"";
    }
}

TEST(Bucket, EmptyKeyReadsNoByte)
{
    RXSTRING k = {0, nullptr};
    EXPECT_EQ(bucket_of(&k), 0u);
}

TEST(Bucket, MatchesDefinitionAtEveryLength)
{
    std::mt19937 gen(7);
    for (size_t len = 0; len < 300; ++len) {
        for (int rep = 0; rep < 5; ++rep) {
            std::string key(len, '\0');
            for (char &c : key)
                c = (char)(rep == 0 ? 0xFF : gen() & 0xFF);
            RXSTRING k = rx(key);
            ASSERT_EQ(bucket_of(&k), reference_bucket(key)) << "length " << len;
        }
    }
}

} // namespace
