/*
 * os2_standin.h - what tests can ask the OS/2 control-program stand-in.
 */
#ifndef KOVANE_TEST_OS2_STANDIN_H
#define KOVANE_TEST_OS2_STANDIN_H

namespace standin {
/* The flags of the last DosAllocMem request. */
unsigned long os2_last_flags();
} // namespace standin

#endif
