/* os2_timer_standin.h - what the OS/2 clock stand-in tells a test. */
#ifndef KOVANE_TEST_OS2_TIMER_STANDIN_H
#define KOVANE_TEST_OS2_TIMER_STANDIN_H

/* Calls of DosTmrQueryTime and DosQuerySysInfo so far. */
unsigned long os2_timer_reads();

#endif
