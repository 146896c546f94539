/*
 * fork_child.h - runs a piece of a test in a child process and hands back
 * what it made, for tests of what a fork leaves behind. The child gets 20
 * seconds: one that hangs is killed, and the test fails saying so rather
 * than hanging with it. Only where the process can fork (spin.h).
 */
#ifndef KOVANE_TEST_FORK_CHILD_H
#define KOVANE_TEST_FORK_CHILD_H

#include "spin.h"

#ifdef KOVANE_HAS_FORK
#include <gtest/gtest.h>

#include <signal.h>
#include <stdint.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

/* Bytes of a value, to be handed back by a child. */
inline std::string bytes_of(uint64_t v)
{
    return std::string((const char *)&v, sizeof v);
}

/* Runs make in a forked child and returns the bytes it returned; the
   empty string, with a failed check, when the child did not end well. */
template <class F> std::string in_child(F make)
{
    int p[2];
    if (pipe(p) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::string();
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        alarm(20);
        std::string out = make();
        ssize_t written = write(p[1], out.data(), out.size());
        _exit(written == (ssize_t)out.size() ? 0 : 3);
    }
    close(p[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
        got.append(buf, (size_t)n);
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the child was killed by signal " << WTERMSIG(status)
                      << (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child failed";
    else
        return got;
    return std::string();
}
#endif

#endif /* KOVANE_TEST_FORK_CHILD_H */
