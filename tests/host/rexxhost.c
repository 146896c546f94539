/*
 * rexxhost.c - runs one REXX program in this process through Regina's
 * RexxStart, as the regina executable would, for builds where that
 * executable is not at hand (the i386 interpreter cannot be installed beside
 * the amd64 one, so the 32-bit tests run through this host linked against
 * the i386 libregina). What it keeps true: the exit status is the program's
 * own result when that is a whole number from 0 to 255, and every other
 * outcome (a REXX error, a failed start, a result that is no such number) is
 * reported on stderr and gives a non-zero status, so a test can never pass
 * by accident of how it ended.
 * Arguments after the program are joined by single blanks into its one
 * argument string, as the regina executable joins them.
 *   rexxhost PROGRAM [ARGUMENT...]
 */
#include <rexxsaa.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The host itself failed or could not tell how the program ended; 125 as
   for env(1) and timeout(1), runners that share this problem. */
#define HOST_FAILED 125

/* A whole number from 0 to 255 in the REXX sense of the digits alone:
   blanks around it allowed, no sign, no exponent, no fraction. Anything
   else is refused rather than truncated to 8 bits, which would turn an
   "exit 256" into a success. */
static int exit_status_of(const char *text, size_t length, int *status)
{
    size_t i = 0;
    size_t end = length;
    int value = 0;
    int digits = 0;
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 255)
            return 0;
        ++digits;
    }
    if (!digits)
        return 0;
    *status = value;
    return 1;
}

/* The n words into one heap string, blank between each; 0 when the heap
   has no room. */
static int join_arguments(int n, char **words, RXSTRING *joined)
{
    size_t length = 0;
    int i;

    for (i = 0; i < n; i++)
        length += strlen(words[i]) + (i > 0);
    joined->strptr = malloc(length + 1);
    if (!joined->strptr)
        return 0;
    joined->strlength = 0;
    for (i = 0; i < n; i++) {
        if (i > 0)
            joined->strptr[joined->strlength++] = ' ';
        memcpy(joined->strptr + joined->strlength, words[i], strlen(words[i]));
        joined->strlength += strlen(words[i]);
    }
    return 1;
}

int main(int argc, char **argv)
{
    RXSTRING arg;
    RXSTRING result;
    SHORT rc = 0;
    APIRET started;
    int status = HOST_FAILED;

    if (argc < 2) {
        fprintf(stderr, "usage: rexxhost PROGRAM [ARGUMENT...]\n");
        return HOST_FAILED;
    }
    if (!join_arguments(argc - 2, argv + 2, &arg)) {
        fprintf(stderr, "rexxhost: no memory for the argument string\n");
        return HOST_FAILED;
    }
    /* No buffer of ours: Regina allocates the result, and it is given back
       with RexxFreeMemory. */
    MAKERXSTRING(result, NULL, 0);

    /* One argument string and the SYSTEM environment, as the regina
       executable runs a program named on its command line. */
    started = RexxStart(argc > 2 ? 1 : 0, argc > 2 ? &arg : NULL, argv[1],
                        NULL, "SYSTEM", RXCOMMAND, NULL, &rc, &result);
    if ((LONG)started < 0) {
        /* Regina has already printed the error and its traceback. */
        fprintf(stderr, "rexxhost: %s ended with REXX error %ld\n", argv[1],
                -(long)(LONG)started);
    } else if (started != 0) {
        fprintf(stderr, "rexxhost: RexxStart could not run %s (code %lu)\n",
                argv[1], (unsigned long)started);
    } else if (!RXVALIDSTRING(result)) {
        /* A plain "exit" or running off the end: nothing to report. */
        status = 0;
    } else if (!exit_status_of(result.strptr, result.strlength, &status)) {
        fprintf(stderr,
                "rexxhost: %s returned \"%.*s\", not an exit status from 0 "
                "to 255\n",
                argv[1], (int)result.strlength, result.strptr);
        status = HOST_FAILED;
    }
    if (result.strptr)
        RexxFreeMemory(result.strptr);
    free(arg.strptr);
    return status;
}
