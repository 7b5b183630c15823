/*
 * Points stdout's descriptor at NUL and restores a saved duplicate on destruction, flushing both
 * times so buffered text lands correctly.
 */
#include "state/QuietStdout.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

QuietStdout::QuietStdout()
{
    std::fflush(stdout);
    m_saved = _dup(_fileno(stdout));
    const int sink = _open("NUL", _O_WRONLY);
    if (sink >= 0) {
        _dup2(sink, _fileno(stdout));
        _close(sink);
    }
}

QuietStdout::~QuietStdout()
{
    std::fflush(stdout);
    if (m_saved >= 0) {
        _dup2(m_saved, _fileno(stdout));
        _close(m_saved);
    }
}
