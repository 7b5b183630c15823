// A user-space UDP relay on loopback that plays a bad network between a war
// game's guests and its host: each datagram is delayed (a one-way delay plus
// or minus a jitter), lost, duplicated or held back behind later ones, in
// each direction on its own, drawn from a seeded generator. It listens on
// 127.0.0.1 and forwards to a port of 127.0.0.1 only; each guest address it
// hears from gets its own socket towards the host, so the host sees one
// connection per guest as it would without the relay. It runs on a thread of
// its own and stops by itself when its lifetime is over (or when destroyed).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace netrelay {

// What one direction of the link does to the datagrams that cross it.
struct Link {
    double delayMs = 0.0;   // one-way delay
    double jitterMs = 0.0;  // the delay varies evenly within plus or minus this
    double loss = 0.0;      // share of datagrams dropped, 0 to 1
    double duplicate = 0.0; // share sent twice (the copy with its own delay)
    double reorder = 0.0;   // share held back a little longer, behind later ones
};

struct RelaySettings {
    std::uint16_t listenPort = 0;      // 0: any free port (see UdpRelay::port)
    std::uint16_t targetPort = 30035;  // the host, on 127.0.0.1
    Link toHost;                       // guest -> host
    Link toGuest;                      // host -> guest
    std::uint32_t seed = 1;
    std::chrono::milliseconds lifetime{60000};  // then the relay stops by itself
};

// The same link both ways.
RelaySettings symmetric(const Link& link, std::uint16_t targetPort, std::chrono::milliseconds lifetime,
                        std::uint32_t seed = 1);

class UdpRelay {
public:
    // Counts per direction: 0 towards the host, 1 towards the guests.
    struct Counts {
        std::array<std::uint64_t, 2> received{};
        std::array<std::uint64_t, 2> dropped{};
        std::array<std::uint64_t, 2> duplicated{};
        std::array<std::uint64_t, 2> reordered{};
        std::array<std::uint64_t, 2> sent{};
    };

    explicit UdpRelay(const RelaySettings& settings);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // False when the listening socket could not be made; the relay then
    // forwards nothing.
    bool ok() const { return m_listen >= 0; }
    std::uint16_t port() const { return m_port; }
    // "127.0.0.1:PORT", for a guest's host address.
    std::string address() const;
    bool running() const { return m_running; }
    // Stops at once; datagrams still on their way are dropped.
    void stop();
    Counts counts() const;

private:
    void run();

    RelaySettings m_settings;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    mutable std::mutex m_countsLock;
    Counts m_counts;
    std::thread m_thread;
};

}  // namespace netrelay
