// The network tests listen on the game's own port, 30035. Several test runs
// on one machine (developers building side by side, a CI run beside them)
// would otherwise meet each other's games there: a client that should find
// nobody is welcomed by another run's host. On a loopback interface of its own
// a test run meets only its own games.
#pragma once

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

// Moves this process (the calling thread and every thread and child it makes
// from now on) onto a network namespace with only a loopback interface, once.
// False when the system does not allow it (no privilege): the tests then
// share the machine's loopback.
inline bool privateLoopback()
{
    static const bool isolated = [] {
        if (unshare(CLONE_NEWNET) != 0)
            return false;
        // A new network namespace starts with its loopback interface down.
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0)
            return false;
        ifreq request{};
        std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
        bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = up && ioctl(s, SIOCSIFFLAGS, &request) == 0;
        close(s);
        return up;
    }();
    return isolated;
}

// For a test suite's SetUpTestSuite: isolated, or a note on standard error.
inline void usePrivateLoopback(const char* suite)
{
    if (!privateLoopback())
        std::fprintf(stderr, "%s: no private loopback, sharing the machine's\n", suite);
}

}  // namespace testsupport
