/*
 * Points descriptor 1 at /dev/null and restores a saved duplicate on destruction, flushing stdout
 * both times so buffered text lands in the right place.
 */
#include "state/QuietStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStdout::QuietStdout()
{
    std::fflush(stdout);
    m_saved = ::dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If /dev/null cannot be opened, output stays where it was.
    if (sink >= 0) {
        ::dup2(sink, STDOUT_FILENO);
        ::close(sink);
    }
}

QuietStdout::~QuietStdout()
{
    std::fflush(stdout);
    if (m_saved >= 0) {
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
}
