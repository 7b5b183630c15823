// A hostile guest floods the host: 10,000 reliable chat lines and 10,000 aim
// messages sent as fast as ENet takes them, while an honest guest sits in the
// lobby. Reports the host's slowest and mean step (one pump of its session),
// the packets relayed to the honest guest, and how much the host's memory
// grew. Real ENet on loopback, port 30035: run it inside `unshare -n` with
// the loopback interface up. Figures only; nothing here fails.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <SFML/Network/Packet.hpp>
#include <SFML/System/String.hpp>
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "game/GameContext.h"
#include "net/NetSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the VmRSS figure in kilobytes. std::stol skips the leading spaces and stops at " kB".
// When the line is absent the result is 0, so memory growth then reads as 0.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void send(ENetPeer* peer, const sf::Packet& p)
{
    // Copies the packet's bytes into a reliable ENet packet on channel 0.
    enet_peer_send(peer, 0, enet_packet_create(p.getData(), p.getDataSize(), ENET_PACKET_FLAG_RELIABLE));
}

// A raw guest on its own thread: joins, then (when hostile) floods; counts
// what the host sends it.
struct Guest {
    explicit Guest(bool hostile) : hostile(hostile) {}

    void run(const std::atomic<bool>& stop)
    {
        // A client host for one peer with two channels and no bandwidth limits.
        ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = NetSession::port;
        ENetPeer* peer = enet_host_connect(host, &address, 2, 0);
        bool flooded = false;
        ENetEvent event;
        while (!stop) {
            // A 1 ms wait per call. The inner loop drains every pending event before the flood
            // check.
            while (enet_host_service(host, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    sf::Packet join;
                    join << std::int32_t{0} << std::string(hostile ? "Mal" : "Bo") << sf::String("demo1");
                    send(peer, join);
                }
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++received;
                    sf::Packet in;
                    in.append(event.packet->data, event.packet->dataLength);
                    std::int32_t type = -1;
                    in >> type;
                    std::int32_t given = -1;
                    // Only a reply of type 0 carries a seat. Until one arrives, seat stays -1 and
                    // the hostile guest does not flood.
                    if (type == 0 && in >> given)
                        seat = given;
                    enet_packet_destroy(event.packet);
                }
            }
            // The flood runs once, and only after the host has given a seat above 0.
            if (hostile && seat > 0 && !flooded) {
                const std::string line(120, 'x');
                const std::int32_t mine = seat;
                // This sends 20,000 reliable packets in one burst. Each pass sends a 120-character
                // chat of type 20 and an aim of type 1 at (i, i), both tagged with the guest's
                // seat. The flush puts the queue on the wire at once.
                for (int i = 0; i < 10000; ++i) {
                    sf::Packet chat;
                    chat << std::int32_t{20} << mine << line;
                    send(peer, chat);
                    sf::Packet aim;
                    aim << std::int32_t{1} << mine << std::int32_t{i} << std::int32_t{i};
                    send(peer, aim);
                }
                enet_host_flush(host);
                flooded = true;
            }
        }
        enet_peer_disconnect_now(peer, 0);
        enet_host_destroy(host);
    }

    bool hostile;
    // These are atomic because the guest thread writes them while the benchmark thread reads them.
    std::atomic<int> seat{-1};
    std::atomic<int> received{0};
};

void BM_HostStepUnderFlood(benchmark::State& state)
{
    for (auto _ : state) {
        GameContext server;
        server.settings.playerName = "Ana";
        server.net.isHost = true;
        {
            // Keep the session's diagnostic lines out of the report.
            std::fflush(stdout);
            // The flushes before and after the swap keep buffered text going to the right place.
            // The original descriptor is restored and both copies are closed.
            const int saved = ::dup(STDOUT_FILENO);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDOUT_FILENO);
            server.net.context = &server;
            server.net.openLobby();
            std::fflush(stdout);
            ::dup2(saved, STDOUT_FILENO);
            ::close(devNull);
            ::close(saved);
        }
        // If the lobby did not become active, the port is taken to be in use.
        if (!server.net.active) {
            state.SkipWithError("port 30035 is taken");
            return;
        }
        std::atomic<bool> stop{false};
        Guest honest(false);
        Guest hostile(true);
        std::thread honestThread([&] { honest.run(stop); });
        const auto joinBy = Clock::now() + std::chrono::seconds(3);
        // The host is pumped every 5 ms for up to 3 s until the honest guest holds a seat. After
        // that it carries on regardless.
        while (honest.seat < 0 && Clock::now() < joinBy) {
            server.net.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The baselines are taken after the honest guest has joined and before the hostile guest
        // starts, so only the flood's effect is measured.
        const long before = residentKilobytes();
        const int honestBefore = honest.received;
        std::thread hostileThread([&] { hostile.run(stop); });

        // Four seconds of host steps at 60 a second.
        double slowest = 0.0;
        double total = 0.0;
        int steps = 0;
        const auto end = Clock::now() + std::chrono::seconds(4);
        while (Clock::now() < end) {
            // The timer starts before the descriptor swap, so each step's figure includes those
            // system calls as well as the pump.
            const auto t0 = Clock::now();
            {
                const int saved = ::dup(STDOUT_FILENO);
                const int devNull = ::open("/dev/null", O_WRONLY);
                std::fflush(stdout);
                ::dup2(devNull, STDOUT_FILENO);
                server.net.pump();
                std::fflush(stdout);
                ::dup2(saved, STDOUT_FILENO);
                ::close(devNull);
                ::close(saved);
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++steps;
            // The sleep of about 16.7 ms gives roughly 60 steps a second. It falls outside the
            // timed span.
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        // Both guests see stop, disconnect and destroy their hosts. They are joined before their
        // counters are read.
        stop = true;
        hostileThread.join();
        honestThread.join();
        state.counters["slowest_step_ms"] = slowest;
        state.counters["mean_step_ms"] = steps > 0 ? total / steps : 0.0;
        state.counters["relayed_to_honest_guest"] = honest.received - honestBefore;
        // The kilobyte difference divided by 1024 gives megabytes. It can be negative if memory
        // was returned.
        state.counters["memory_growth_MB"] = static_cast<double>(residentKilobytes() - before) / 1024.0;
    }
}
// A single iteration, because each run opens the fixed port and spends four seconds in the flood
// loop.
BENCHMARK(BM_HostStepUnderFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
