/*
 * store_cases.h - the store's case tables (store_cases.cpp), shared by the
 * GoogleTest suite and the OS/2 store program.
 */
#ifndef KOVANE_STORE_CASES_H
#define KOVANE_STORE_CASES_H

#include "compat.h"

/* Runs every store case on fresh tables, through the C interface. */
void run_store_cases(void);

/* The index hash of key (len bytes; NULL: that many 0xFF bytes) under the
   fixed seed of run_hash_known_answers is hash, in every build. */
struct hash_known_answer {
    const char *key;
    size_t len;
    uint32_t hash;
};
extern const hash_known_answer HASH_KNOWN_ANSWERS[];
extern const size_t HASH_KNOWN_ANSWER_COUNT;
void run_hash_known_answers(void);

#endif
