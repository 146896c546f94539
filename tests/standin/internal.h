/*
 * internal.h - what the stand-in's own parts share: the allocation and
 * release that both Regina's memory calls and the OS/2 control program's
 * go through, so each buffer is tracked with the allocator that made it.
 */
#ifndef KOVANE_TEST_STANDIN_INTERNAL_H
#define KOVANE_TEST_STANDIN_INTERNAL_H

#include "standin.h"

#include <stddef.h>

namespace standin {

void *result_buffer(size_t n, allocator by);
void release(void *buffer, allocator by);

} // namespace standin

#endif
