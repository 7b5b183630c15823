// The bad network the war tests play over: a UDP relay on loopback that
// delays, loses, duplicates and reorders datagrams, seeded, both ways, and
// stops by itself. Checked with plain sockets: a "host" that echoes every
// datagram and a "guest" that counts what comes back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "UdpRelay.h"
#include "net/NetSession.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A loopback UDP socket on a free port.
struct Socket {
    Socket()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        port = ntohs(bound.sin_port);
    }
    ~Socket() { ::close(fd); }
    void sendTo(std::uint16_t to, std::uint32_t number) const
    {
        const sockaddr_in a = loopback(to);
        ::sendto(fd, &number, sizeof number, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    // The next datagram within the wait, and who sent it.
    bool receive(std::uint32_t& number, sockaddr_in& from, std::chrono::milliseconds wait) const
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
            return false;
        socklen_t length = sizeof from;
        return ::recvfrom(fd, &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&from), &length) ==
               static_cast<ssize_t>(sizeof number);
    }
    int fd = -1;
    std::uint16_t port = 0;
};

struct Echoed {
    std::vector<std::uint32_t> order;  // as they came back
    std::vector<double> roundTripMs;
};

// Sends `count` numbered datagrams through the relay to an echoing host, one
// every two milliseconds, and gathers what comes back.
Echoed echoThrough(const netrelay::Link& link, int count, std::uint32_t seed = 1)
{
    Socket host;
    Socket guest;
    netrelay::UdpRelay relay(netrelay::symmetric(link, host.port, 20s, seed));
    EXPECT_TRUE(relay.ok());
    std::atomic<bool> done{false};
    std::thread echo([&] {
        std::uint32_t n = 0;
        sockaddr_in from{};
        while (!done)
            if (host.receive(n, from, 5ms))
                ::sendto(host.fd, &n, sizeof n, 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    });
    std::vector<Clock::time_point> sentAt;
    Echoed result;
    const auto gather = [&](std::chrono::milliseconds wait) {
        std::uint32_t n = 0;
        sockaddr_in from{};
        while (guest.receive(n, from, wait)) {
            EXPECT_EQ(ntohs(from.sin_port), relay.port()) << "answers come back from the relay";
            result.order.push_back(n);
            result.roundTripMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sentAt.at(n)).count());
            wait = 0ms;
        }
    };
    for (int i = 0; i < count; ++i) {
        sentAt.push_back(Clock::now());
        guest.sendTo(relay.port(), static_cast<std::uint32_t>(i));
        gather(2ms);
    }
    // Everything still on its way lands within the delays and a margin. The
    // margin counts from the last datagram that came back, not from the last
    // one sent: on a busy machine the relay's thread may be held up for a
    // while, and what it still holds trickles in afterwards.
    const auto quiet = std::chrono::milliseconds(static_cast<long long>(2 * (link.delayMs + link.jitterMs)) + 1000);
    const Clock::time_point giveUp = Clock::now() + 15s;
    Clock::time_point until = Clock::now() + quiet;
    while (Clock::now() < until && Clock::now() < giveUp) {
        const std::size_t before = result.order.size();
        gather(10ms);
        if (result.order.size() != before)
            until = Clock::now() + quiet;
    }
    done = true;
    echo.join();
    return result;
}

TEST(NetRelay, DelaysLosesDuplicatesAndReordersBothWays)
{
    struct Case {
        const char* what;
        netrelay::Link link;
        int count;
    };
    const Case cases[] = {
        {"a clean link", {}, 200},
        {"60 ms each way", {60.0, 0.0, 0.0, 0.0, 0.0}, 100},
        {"40 ms +- 20 ms", {40.0, 20.0, 0.0, 0.0, 0.0}, 300},
        {"30 % lost each way", {0.0, 0.0, 0.3, 0.0, 0.0}, 600},
        {"every datagram twice", {0.0, 0.0, 0.0, 1.0, 0.0}, 100},
        {"a fifth held back", {5.0, 0.0, 0.0, 0.0, 0.2}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Echoed e = echoThrough(c.link, c.count);
        const double lowestRoundTrip = 2.0 * (c.link.delayMs - c.link.jitterMs);
        for (const double ms : e.roundTripMs)
            EXPECT_GE(ms, lowestRoundTrip - 1.0) << "nothing comes back sooner than the delays allow";
        int outOfOrder = 0;
        for (std::size_t i = 1; i < e.order.size(); ++i)
            outOfOrder += e.order[i] < e.order[i - 1] ? 1 : 0;
        const double kept = (1.0 - c.link.loss) * (1.0 - c.link.loss) * (1.0 + c.link.duplicate) *
                            (1.0 + c.link.duplicate);
        const double expected = kept * c.count;
        EXPECT_NEAR(static_cast<double>(e.order.size()), expected, 0.1 * c.count + 1.0);
        if (c.link.jitterMs > 0.0 || c.link.reorder > 0.0) {
            EXPECT_GT(outOfOrder, 0) << "a varying delay overtakes";
        } else if (c.link.duplicate == 0.0) {
            EXPECT_EQ(outOfOrder, 0) << "a steady link keeps the order";
        }
    }
}

TEST(NetRelay, TheSameSeedLosesTheSameDatagrams)
{
    const netrelay::Link lossy{0.0, 0.0, 0.5, 0.0, 0.0};
    // Each way draws from its own generator, so the losses follow from the
    // seed and the order of the datagrams alone.
    const Echoed a = echoThrough(lossy, 200, 42);
    const Echoed b = echoThrough(lossy, 200, 42);
    const Echoed c = echoThrough(lossy, 200, 43);
    EXPECT_GT(a.order.size(), 20u);
    EXPECT_EQ(a.order, b.order);
    EXPECT_NE(a.order, c.order) << "another seed, other losses";
}

TEST(NetRelay, StopsByItselfAndOnlyOnLoopback)
{
    Socket host;
    netrelay::UdpRelay relay(netrelay::symmetric({}, host.port, 300ms));
    ASSERT_TRUE(relay.ok());
    EXPECT_EQ(relay.address(), "127.0.0.1:" + std::to_string(relay.port()));
    const Clock::time_point deadline = Clock::now() + 10s;
    while (relay.running() && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(relay.running()) << "a relay ends when its time is up";
}

TEST(NetRelay, AHostAddressMayNameAPort)
{
    struct Case {
        const char* typed;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", NetSession::port},
        {"127.0.0.1:30036", "127.0.0.1", 30036},
        {"example.org:1", "example.org", 1},
        {"127.0.0.1:", "127.0.0.1", 0},
        {"127.0.0.1:65536", "127.0.0.1", 0},
        {"127.0.0.1:-5", "127.0.0.1", 0},
        {"127.0.0.1:30x", "127.0.0.1", 0},
    };
    for (const Case& c : cases) {
        const NetSession::HostAndPort split = NetSession::splitHostAddress(c.typed);
        EXPECT_EQ(split.port, c.port) << c.typed;
        if (c.port != 0) {
            EXPECT_EQ(split.host, c.host) << c.typed;
        }
    }
}

}  // namespace
