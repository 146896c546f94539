/*
 * hash_cases.cpp - the index hash's known answers, which every build (64
 * and 32 bits, Windows and OS/2) must give alike, so that keys take the
 * same slots everywhere and what is measured in one build holds in all.
 * Run by the GoogleTest suite and by the OS/2 store program.
 */
#include "store_cases.h"

#include "case_check.h"
#include "hash.h"

#include <string.h>

const hash_known_answer HASH_KNOWN_ANSWERS[] = {
    {"", 0, 0x6B01793Du},
    {"a", 1, 0xB53D0A73u},
    {"abc", 3, 0x963075FEu},
    {"abcd", 4, 0x9C6AD559u},
    {"customer", 8, 0xDE9583A4u},
    {"0123456789abcdef", 16, 0x7D380DEDu},
    {"0123456789abcdefg", 17, 0x58F36B1Au},
    {NULL, 100, 0x7D630B3Eu}, // 100 bytes 0xFF
};
const size_t HASH_KNOWN_ANSWER_COUNT = KOVANE_COUNT_OF(HASH_KNOWN_ANSWERS);

void run_hash_known_answers(void)
{
    hash_seed seed;
    seed.lo = 0x0123456789ABCDEFull;
    seed.hi = 0xFEDCBA9876543210ull;
    seed.len = 0x9E3779B97F4A7C15ull;
    seed.tail = 0x5555AAAA5555AAAAull;
    unsigned char ff[100];
    memset(ff, 0xff, sizeof ff);
    for (size_t i = 0; i < HASH_KNOWN_ANSWER_COUNT; ++i) {
        const hash_known_answer &c = HASH_KNOWN_ANSWERS[i];
        const unsigned char *p = c.key ? (const unsigned char *)c.key : ff;
        CASE_EQ(seeded_hash(p, c.len, &seed), c.hash, "known answer");
    }
}
