/*
 * Relays UDP datagrams on loopback between any number of guests and one host port, passing each
 * one through a seeded model of loss, duplication, delay, jitter and reordering on a background
 * thread. The constructor binds the listening socket and starts run(). run() loops over three
 * steps: it sends every queued datagram whose due time has passed, polls the listening socket and
 * every guest's upstream socket, and schedules what arrives. Each guest source address gets its
 * own upstream socket, so a host reply that arrives on that socket maps back to the guest by
 * index. Only the counters are shared with other threads, under m_countsLock, and stop() ends the
 * loop by setting m_stop and joining the thread.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <queue>
#include <random>
#include <vector>

namespace netrelay {

namespace {

using Clock = std::chrono::steady_clock;

// Cap on distinct guest addresses. Datagrams from further addresses are read and discarded,
// because guestFor then returns an index that is not below guests.size().
constexpr std::size_t mostGuests = 16;
// Large enough for any UDP payload, so recvfrom never truncates a datagram.
constexpr std::size_t largestDatagram = 65536;
// A datagram held back waits this much longer than the jitter allows.
constexpr double reorderExtraMs = 15.0;

// Port 0 passed on to bind lets the kernel choose a free port.
sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Returns the descriptor, or -1 on failure. On a failed bind the socket is closed first so no
// descriptor leaks. SOCK_CLOEXEC keeps it from being inherited across exec.
int boundSocket(std::uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    const sockaddr_in a = loopback(port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Reads back the port the kernel actually bound, which matters when 0 was asked for; returns 0 if
// getsockname fails.
std::uint16_t portOf(int s)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// A datagram on its way.
struct InFlight {
    Clock::time_point due;
    std::uint64_t order = 0;  // ties keep the order of arrival
    int direction = 0;        // 0 towards the host, 1 towards a guest
    std::size_t guest = 0;
    std::vector<unsigned char> bytes;
    // Used through std::greater so the priority queue is a min-heap with the earliest due time on
    // top. Two datagrams due at the same instant go out in the order they were scheduled.
    bool operator>(const InFlight& other) const
    {
        return due != other.due ? due > other.due : order > other.order;
    }
};

// One guest address and the socket that speaks for it to the host.
struct Guest {
    // Identifies the guest on later datagrams and is also the destination for host replies, which
    // leave through the listening socket.
    sockaddr_in from{};
    int upstream = -1;
};

}  // namespace

// listenPort keeps its default of 0, so callers that need a fixed port set it afterwards.
RelaySettings symmetric(const Link& link, std::uint16_t targetPort, std::chrono::milliseconds lifetime,
                        std::uint32_t seed)
{
    RelaySettings s;
    s.targetPort = targetPort;
    s.toHost = link;
    s.toGuest = link;
    s.lifetime = lifetime;
    s.seed = seed;
    return s;
}

UdpRelay::UdpRelay(const RelaySettings& settings) : m_settings(settings)
{
    // On failure no thread starts, m_running stays false and ok() reports it.
    m_listen = boundSocket(settings.listenPort);
    if (m_listen < 0)
        return;
    // m_port and m_running are set before the thread starts, so address() and running() are
    // correct as soon as the constructor returns.
    m_port = portOf(m_listen);
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

// stop() joins the thread before m_listen is closed, so run never uses a closed descriptor.
UdpRelay::~UdpRelay()
{
    stop();
    if (m_listen >= 0)
        ::close(m_listen);
}

// A second call finds the thread not joinable and only clears m_running. Datagrams still queued
// die with run's local queue.
void UdpRelay::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

std::string UdpRelay::address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

// Copies under the lock, so the snapshot never shows a half-updated count from run.
UdpRelay::Counts UdpRelay::counts() const
{
    std::lock_guard<std::mutex> lock(m_countsLock);
    return m_counts;
}

// Runs on the relay thread until stop or the end of the lifetime. The queue, the guests and the
// generators are all locals of this thread; only m_counts is shared.
void UdpRelay::run()
{
    // One seeded generator per direction: what happens to the datagrams one
    // way depends only on their order, never on the traffic the other way.
    std::array<std::mt19937, 2> random{std::mt19937(m_settings.seed), std::mt19937(m_settings.seed ^ 0x9E3779B9u)};
    std::priority_queue<InFlight, std::vector<InFlight>, std::greater<>> inFlight;
    std::vector<Guest> guests;
    // One sequence for both directions, used solely to break ties on equal due times.
    std::uint64_t arrivals = 0;
    const sockaddr_in host = loopback(m_settings.targetPort);
    const Clock::time_point end = Clock::now() + m_settings.lifetime;
    // One buffer is reused for every receive; schedule copies the bytes out before the next
    // recvfrom overwrites them.
    std::vector<unsigned char> buffer(largestDatagram);

    // Draws happen in a fixed order: loss, then duplicate, then jitter and reorder for each copy.
    // A dropped datagram uses one draw only. Changing this order changes every later outcome for a
    // given seed.
    const auto schedule = [&](int direction, std::size_t guest, const unsigned char* data, std::size_t size) {
        const Link& link = direction == 0 ? m_settings.toHost : m_settings.toGuest;
        // A real number in [0, 1), the same on every build.
        const auto chance = [&random, direction] {
            // Only the generator of the datagram's own direction advances.
            return static_cast<double>(random[static_cast<std::size_t>(direction)]()) / 4294967296.0;
        };
        std::lock_guard<std::mutex> lock(m_countsLock);
        ++m_counts.received[direction];
        // With loss 0 nothing is dropped, since chance() is never below 0; with loss 1 everything
        // is, since chance() is always below 1.
        if (chance() < link.loss) {
            ++m_counts.dropped[direction];
            return;
        }
        int copies = 1;
        // At most one extra copy is ever made.
        if (chance() < link.duplicate) {
            copies = 2;
            ++m_counts.duplicated[direction];
        }
        for (int c = 0; c < copies; ++c) {
            // The delay is uniform over [delayMs - jitterMs, delayMs + jitterMs). With 40 and 10
            // and a draw of 0.75, it is 40 + 10 * 0.5 = 45 ms.
            double ms = link.delayMs + link.jitterMs * (2.0 * chance() - 1.0);
            if (chance() < link.reorder) {
                // This pushes the datagram past the latest time an ordinary one can be due. With
                // 40 plus or minus 10, ordinary datagrams leave within 50 ms, while a held-back
                // one waits at least 40 - 10 + 10 + 15 = 55 ms, so datagrams scheduled right after
                // it overtake it.
                ms += link.jitterMs + reorderExtraMs;
                ++m_counts.reordered[direction];
            }
            // A negative delay, when jitter exceeds delay, is clamped to 0, so the datagram goes
            // out on the next pass. Delays are kept to the microsecond.
            const auto delay = std::chrono::microseconds(static_cast<long long>(std::max(0.0, ms) * 1000.0));
            // Each copy gets its own delay draws and its own sequence number.
            inFlight.push({Clock::now() + delay, arrivals++, direction, guest,
                           std::vector<unsigned char>(data, data + size)});
        }
    };

    // Returns the guest's index, adding a new guest if needed. When the table is full it returns
    // guests.size(); when no socket can be made it returns mostGuests. Both are at least
    // guests.size(), which the caller treats as "drop".
    const auto guestFor = [&](const sockaddr_in& from) -> std::size_t {
        for (std::size_t i = 0; i < guests.size(); ++i)
            if (guests[i].from.sin_port == from.sin_port && guests[i].from.sin_addr.s_addr == from.sin_addr.s_addr)
                return i;
        if (guests.size() >= mostGuests)
            return guests.size();
        // Binding to port 0 gives each guest its own ephemeral source port, which is how the host
        // tells guests apart.
        const int upstream = boundSocket(0);
        if (upstream < 0)
            return mostGuests;
        guests.push_back({from, upstream});
        return guests.size() - 1;
    };

    // The lifetime is checked on every pass, and each pass waits at most about 5 ms in poll.
    while (!m_stop && Clock::now() < end) {
        // Everything due goes out.
        const Clock::time_point now = Clock::now();
        // A failed sendto is not retried; it is left out of the sent count.
        while (!inFlight.empty() && inFlight.top().due <= now) {
            const InFlight& d = inFlight.top();
            // d.guest is always a valid index, because guests only grows during run.
            const Guest& g = guests[d.guest];
            ssize_t sent = -1;
            // Traffic towards the host leaves through the guest's own upstream socket, so the
            // host's reply arrives back on that socket.
            if (d.direction == 0)
                sent = ::sendto(g.upstream, d.bytes.data(), d.bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&host), sizeof host);
            else
                sent = ::sendto(m_listen, d.bytes.data(), d.bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&g.from), sizeof g.from);
            if (sent >= 0) {
                std::lock_guard<std::mutex> lock(m_countsLock);
                ++m_counts.sent[d.direction];
            }
            // The pop comes last because d refers to the top element.
            inFlight.pop();
        }
        // Wait for datagrams until the next one is due, a few milliseconds
        // at most so that a stop is heard.
        int waitMs = 5;
        // untilDue is truncated to whole milliseconds and clamped to 0..5. A datagram due in 2.7
        // ms gives a 2 ms wait; an overdue one gives 0.
        if (!inFlight.empty()) {
            const auto untilDue =
                std::chrono::duration_cast<std::chrono::milliseconds>(inFlight.top().due - Clock::now()).count();
            waitMs = static_cast<int>(std::clamp<long long>(untilDue, 0, 5));
        }
        // Rebuilt on every pass because guests can grow. Entry i from 1 up belongs to guests[i -
        // 1].
        std::vector<pollfd> watched;
        watched.push_back({m_listen, POLLIN, 0});
        for (const Guest& g : guests)
            watched.push_back({g.upstream, POLLIN, 0});
        // A timeout or a poll error just starts the next pass, which sends whatever has become
        // due.
        if (::poll(watched.data(), watched.size(), waitMs) <= 0)
            continue;
        // Only one datagram is read per ready socket per pass; the rest stay in the kernel queue
        // until the next pass.
        if (watched[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(m_listen, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n >= 0 && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
                const std::size_t guest = guestFor(from);
                if (guest < guests.size())
                    schedule(0, guest, buffer.data(), static_cast<std::size_t>(n));
            }
        }
        // A guest added at this pass's receive on m_listen has no entry in watched yet; the loop
        // is bounded by watched.size(), not guests.size().
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (!(watched[i].revents & POLLIN))
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(watched[i].fd, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            // Only the host's answers go back to the guest.
            if (n >= 0 && from.sin_port == host.sin_port && from.sin_addr.s_addr == host.sin_addr.s_addr)
                schedule(1, i - 1, buffer.data(), static_cast<std::size_t>(n));
        }
    }
    // The upstream sockets are closed here; the listening socket stays open until the destructor.
    for (const Guest& g : guests)
        ::close(g.upstream);
    // Once the lifetime ends, running() turns false without any stop() call; this is what the
    // program's wait loop watches for.
    m_running = false;
}

}  // namespace netrelay
