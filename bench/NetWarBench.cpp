// Whole networked war rounds between a host and a guest over a bad link: the
// relay of tests/netrelay puts 0, 50, 100 or 150 ms (+- 20 ms of jitter) and
// 0, 2 or 5 % loss on each way between them. Every seat is played by the
// computer (the host's and the guest's own seats too), so a round plays
// itself to its end. The host runs in a child process, the guest and the
// relay in this one; both pace their frames at 60 a second as the screen does.
//
// Per setting it prints: whether the round ended on both machines; whether
// both saw the same bursts in the same order (by the step each was first seen
// bursting, ties by index) and the same counts per seat at the end; how far
// the guest's bubble was from the host's at the same server step (median,
// 99th percentile, largest, pixels); the guest's drawn bubble jumps beyond
// its own flight of more than 48 px per minute and the largest one; and the
// guest's frame time (median, 99th percentile, longest, milliseconds), and of
// that the time its game spent in its own update (99th percentile, longest):
// on a busy machine the frame time holds the waits for the processor too,
// the update time only what the game itself did, the network waits included.
//
//   unshare -n sh -c 'ip link set lo up; build/NetWarBench'            (the whole grid)
//   unshare -n sh -c 'ip link set lo up; build/NetWarBench 100 2'      (one setting)
//
// The host listens on the game's port, 30035: run it on a loopback of its own.
// A round that has not ended after FROTHLET_NET_ROUND_SECONDS (default 150)
// of play counts as not ended. Figures only; nothing here fails.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <box2d/box2d.h>

#include "UdpRelay.h"
#include "net/NetSession.h"
#include "net/NetWarField.h"
#include "net/SessionState.h"
#include "state/Globals.h"
#include "state/QuietStdout.h"
#include "state/RequestedPage.h"
#include "state/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double frameSeconds = 1.0 / 60.0;
constexpr double snapPixels = 48.0;

struct Sample {
    std::int32_t step = 0;
    float x = 0.f;
    float y = 0.f;
};

// What one machine saw of its round.
struct Record {
    bool ended = false;
    std::vector<std::int32_t> bursts;  // microbe indices, by the step first seen bursting, ties by index
    std::array<int, 4> counts{};       // as the round was decided (or as play stopped)
    std::vector<Sample> steps;         // the bubble after each frame's last step
    std::vector<double> frameMs;       // from the start message to the end
    std::vector<double> updateMs;      // of which the game's own update (steps, network)
    std::vector<double> jumps;         // drawn bubble moves beyond its own flight, pixels
    double playSeconds = 0.0;
};

double roundLimitSeconds()
{
    const char* text = std::getenv("FROTHLET_NET_ROUND_SECONDS");
    const double seconds = text ? std::atof(text) : 150.0;
    return seconds > 0.0 ? seconds : 150.0;
}

// One machine from its lobby to the round-over page, 60 frames a second.
Record play(bool host, const std::string& hostAddress)
{
    QuietStdout quiet;
    resetPending = false;
    SessionState ctx;
    ctx.settings.playerName = host ? "Host" : "Guest";
    ctx.settings.hostAddress = hostAddress;
    ctx.net.isHost = host;
    ctx.net.localDevice = DeviceComputer;
    ctx.net.context = &ctx;
    NetWarField arena(ctx);
    ctx.requestedPage = PageMain;

    Record r;
    std::vector<bool> seen(arena.pool.size(), false);
    bool readied = false;
    bool decided = false;
    bool haveDrawn = false;
    float lastX = 0.f, lastY = 0.f, lastVx = 0.f, lastVy = 0.f;
    std::int32_t lastStep = 0;
    const Clock::time_point opened = Clock::now();
    Clock::time_point startedAt{};
    Clock::time_point lastFrame = Clock::now();
    Clock::time_point next = lastFrame;
    const double limit = roundLimitSeconds();
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        arena.Update(ctx, std::min(dt, 0.025));
        arena.holdBanner();
        const double updateMs = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
        if (ctx.net.started && startedAt == Clock::time_point{})
            startedAt = now;
        if (startedAt != Clock::time_point{}) {
            r.frameMs.push_back(1000.0 * dt);
            r.updateMs.push_back(updateMs);
        }

        // The lobby: the guest readies as soon as it is in, the host once the guest is.
        if (!host && ctx.net.active && !readied) {
            ctx.net.toggleReady();
            readied = true;
        }
        if (host && !ctx.net.started && ctx.net.guestsReady())
            ctx.net.toggleReady();

        if (ctx.requestedPage == PageRoundOver) {
            r.ended = true;
            break;
        }
        if (arena.roundOver && !decided) {
            decided = true;
            for (std::size_t s = 0; s < 4; ++s)
                r.counts[s] = ctx.warCounts[s];
        }
        if (!arena.roundOver) {
            std::vector<std::int32_t> fresh;
            for (std::size_t i = 0; i < arena.pool.size(); ++i) {
                const Microbe& m = arena.pool.at(i);
                if (!seen[i] && (m.bursting || m.dead)) {
                    seen[i] = true;
                    fresh.push_back(static_cast<std::int32_t>(i));
                }
            }
            r.bursts.insert(r.bursts.end(), fresh.begin(), fresh.end());
        }
        if (arena.bubbleInPlay && !arena.bubbles.empty() && arena.bubbles.front().body) {
            const Bubble& b = arena.bubbles.front();
            const b2Vec2 p = b.body->GetPosition();
            const b2Vec2 v = b.body->GetLinearVelocity();
            r.steps.push_back({arena.netStep, 30.f * p.x, 30.f * p.y});
            const float x = 30.f * b.current.x;
            const float y = 30.f * b.current.y;
            if (haveDrawn) {
                // Where its own flight would have taken the drawn bubble.
                const auto stepsRun = static_cast<float>(arena.netStep - lastStep);
                const float ex = lastX + lastVx * stepsRun;
                const float ey = lastY + lastVy * stepsRun;
                r.jumps.push_back(std::hypot(x - ex, y - ey));
            }
            haveDrawn = true;
            lastX = x;
            lastY = y;
            lastVx = 30.f * v.x / 60.f;
            lastVy = 30.f * v.y / 60.f;
            lastStep = arena.netStep;
        }
        const bool playing = startedAt != Clock::time_point{};
        if (playing && std::chrono::duration<double>(now - startedAt).count() > limit)
            break;
        if (!playing && now - opened > 30s)
            break;
        if (!host && ctx.net.hostLost())
            break;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
        if (next < Clock::now())
            next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    if (!decided)
        for (std::size_t s = 0; s < 4; ++s)
            r.counts[s] = ctx.warCounts[s];
    if (startedAt != Clock::time_point{})
        r.playSeconds = std::chrono::duration<double>(Clock::now() - startedAt).count();
    // The host stays on its session until the guest has finished its round
    // too and said goodbye, as a host on the round-over page does.
    const Clock::time_point lingerEnd = Clock::now() + 30s;
    while (host && ctx.netSeats[1].joined && Clock::now() < lingerEnd) {
        ctx.net.pump();
        std::this_thread::sleep_for(10ms);
    }
    ctx.net.leave();
    return r;
}

void save(const Record& r, const std::string& path)
{
    std::ofstream out(path);
    out << r.ended << ' ' << r.playSeconds << '\n';
    for (const int c : r.counts)
        out << c << ' ';
    out << '\n' << r.bursts.size() << '\n';
    for (const std::int32_t b : r.bursts)
        out << b << ' ';
    out << '\n' << r.steps.size() << '\n';
    for (const Sample& s : r.steps)
        out << s.step << ' ' << s.x << ' ' << s.y << '\n';
}

Record load(const std::string& path)
{
    Record r;
    std::ifstream in(path);
    std::size_t n = 0;
    in >> r.ended >> r.playSeconds;
    for (int& c : r.counts)
        in >> c;
    in >> n;
    r.bursts.resize(n);
    for (std::int32_t& b : r.bursts)
        in >> b;
    in >> n;
    r.steps.resize(n);
    for (Sample& s : r.steps)
        in >> s.step >> s.x >> s.y;
    return r;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void runSetting(int delayMs, int lossPercent, std::uint32_t seed)
{
    const std::string hostFile = "/tmp/frothlet-netwar-host-" + std::to_string(::getpid()) + ".txt";
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        save(play(true, "127.0.0.1"), hostFile);
        std::_Exit(0);
    }
    const netrelay::Link link{static_cast<double>(delayMs), 20.0, lossPercent / 100.0, 0.0, 0.0};
    netrelay::UdpRelay relay(netrelay::symmetric(link, NetSession::port,
                                                 std::chrono::seconds(static_cast<long long>(roundLimitSeconds()) + 90),
                                                 seed));
    // The host opens its lobby first.
    std::this_thread::sleep_for(300ms);
    const Record guest = play(false, relay.address());
    int status = 0;
    ::waitpid(child, &status, 0);
    const Record host = load(hostFile);
    std::remove(hostFile.c_str());

    std::map<std::int32_t, Sample> hostAt;
    for (const Sample& s : host.steps)
        hostAt[s.step] = s;
    std::vector<double> gaps;
    for (const Sample& s : guest.steps)
        if (auto h = hostAt.find(s.step); h != hostAt.end())
            gaps.push_back(std::hypot(s.x - h->second.x, s.y - h->second.y));
    const auto snaps = std::count_if(guest.jumps.begin(), guest.jumps.end(), [](double j) { return j > snapPixels; });
    const double minutes = std::max(guest.playSeconds, 1.0) / 60.0;
    const bool sameBursts = guest.bursts == host.bursts;
    std::printf("%4d +-20 %3d%% | %-5s %6.0f | %3s (%2zu/%2zu) %3s | %6.1f %6.1f %6.1f | %6.1f %6.1f | %6.1f %6.1f %7.1f | "
                "%5.1f %6.1f\n",
                delayMs, lossPercent, host.ended && guest.ended ? "both" : (host.ended ? "host" : "no"),
                host.playSeconds, sameBursts ? "yes" : "no", host.bursts.size(), guest.bursts.size(),
                host.counts == guest.counts ? "yes" : "no", percentile(gaps, 0.5), percentile(gaps, 0.99),
                percentile(gaps, 1.0), static_cast<double>(snaps) / minutes, percentile(guest.jumps, 1.0),
                percentile(guest.frameMs, 0.5), percentile(guest.frameMs, 0.99), percentile(guest.frameMs, 1.0),
                percentile(guest.updateMs, 0.99), percentile(guest.updateMs, 1.0));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> delays{0, 50, 100, 150};
    std::vector<int> losses{0, 2, 5};
    if (argc >= 3) {
        delays = {std::atoi(argv[1])};
        losses = {std::atoi(argv[2])};
    }
    std::printf("one-way  loss | ended  play s | same bursts (h/g) counts | gap px med    p99    max | "
                "snaps/min max px | frame ms med   p99 longest | update ms p99 longest\n");
    std::uint32_t seed = 1;
    for (const int d : delays)
        for (const int l : losses)
            runSetting(d, l, seed++);
    return 0;
}
