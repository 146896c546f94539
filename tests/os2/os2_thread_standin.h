/*
 * os2_thread_standin.h - what the test of the OS/2 thread record can ask
 * of the stand-in thread-local memory.
 */
#ifndef KOVANE_TEST_OS2_THREAD_STANDIN_H
#define KOVANE_TEST_OS2_THREAD_STANDIN_H

namespace os2_thread {

/* DosAllocThreadLocalMemory calls made, and the words the last one asked. */
int allocations();
unsigned long words_asked();
/* DosFreeThreadLocalMemory calls made. */
int releases();
/* The next allocations fail (the process's thread-local memory used up). */
void fail_allocations(bool fail);

} // namespace os2_thread

#endif
