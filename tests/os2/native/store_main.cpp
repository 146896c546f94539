/*
 * store_main.cpp - the OS/2 store program: the store's case tables, the
 * index hash's known answers and the handles' check bits, run against the
 * store and the handle registry compiled into the program (with the test
 * hooks, so that the secret starts fixed), as the GoogleTest suite runs
 * them on Linux and Windows.
 */
#include "case_check.h"
#include "handle_cases.h"
#include "store_cases.h"

#include <stdio.h>

int main(void)
{
    run_store_cases();
    run_hash_known_answers();
    run_handle_known_answers();
    printf("os2 store: %lu failed\n", case_failures);
    return case_failures ? 1 : 0;
}
