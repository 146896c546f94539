/*
 * handle_cases.h - the handles' known check bits (handle_cases.cpp),
 * shared by the GoogleTest suite and the OS/2 store program. They hold
 * under the fixed secret that test builds start from.
 */
#ifndef KOVANE_HANDLE_CASES_H
#define KOVANE_HANDLE_CASES_H

void run_handle_known_answers(void);

#endif
