// Any bytes at all as a packet from the network, to a server or a client:
// reading it must never crash, and whatever it says the lobby stays within
// its bounds and the client's arena can apply the bursts it announced.
#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>

#include "net/SessionState.h"
#include "state/Globals.h"
#include "net/NetSession.h"
#include "net/NetWarField.h"

namespace {

bool knownDevice(std::int32_t device)
{
    return (device >= 0 && device <= 3) || (device >= 10 && device <= 13);
}

struct Machine {
    explicit Machine(bool host)
    {
        ctx.settings.playerName = "Ana";
        ctx.net.isHost = host;
        arena = std::make_unique<NetWarField>(ctx);
    }
    SessionState ctx;
    std::unique_ptr<NetWarField> arena;
};

// What of a machine's state its arena's next step reads from the session.
struct Snapshot {
    std::array<std::int32_t, 12> seats{};
    bool started = false;
    std::int32_t hostStep = 0;
    std::size_t hostStates = 0;
    bool resultKnown = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const SessionState& ctx)
{
    Snapshot s;
    for (std::size_t i = 0; i < 4; ++i) {
        s.seats[i * 3] = ctx.netSeats[i].aimX;
        s.seats[i * 3 + 1] = ctx.netSeats[i].aimY;
        s.seats[i * 3 + 2] = ctx.netSeats[i].device;
    }
    s.started = ctx.net.started;
    s.hostStep = ctx.net.hostStep;
    s.hostStates = ctx.net.hostStates.size();
    s.resultKnown = ctx.net.roundResult.known;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static Machine server(true);
    static Machine client(false);
    Machine& m = (data[0] & 1) ? server : client;
    const Snapshot before = snapshotOf(m.ctx);
    m.ctx.net.handleData(data + 1, size - 1, nullptr);

    const NetSession& net = m.ctx.net;
    if (net.chatLines.size() != NetSession::chatLineCount || net.playerNames.size() > 64 ||
        net.pendingBursts.size() > 4096 || net.pendingBurstSteps.size() != net.pendingBursts.size() ||
        net.hostStates.size() > NetSession::keptHostStates)
        __builtin_trap();
    // A round result is believed only whole and within the field's bounds.
    if (net.roundResult.known) {
        int standing = 0;
        for (const std::int32_t count : net.roundResult.counts) {
            if (count < 0 || count > NetSession::mostStanding)
                __builtin_trap();
            standing += count > 0 ? 1 : 0;
        }
        if (standing > 1 || net.roundResult.winner < -1 || net.roundResult.winner > 3)
            __builtin_trap();
    }
    for (std::size_t i = 1; i < net.hostStates.size(); ++i)
        if (net.hostStates[i - 1].step >= net.hostStates[i].step)
            __builtin_trap();
    for (const Seat& seat : m.ctx.netSeats)
        if (!knownDevice(seat.device))
            __builtin_trap();

    // A packet that changed nothing the arena reads needs no step: the
    // step would be the last one again.
    if (snapshotOf(m.ctx) == before && m.ctx.net.pendingBursts.empty())
        return 0;
    // One lobby step: the client applies whatever bursts were announced.
    resetPending = false;
    m.arena->netStep = NetWarField::lobbyStep;
    m.arena->Logic(m.ctx, 1.f / 60.f);
    if (!m.ctx.net.pendingBursts.empty())
        __builtin_trap();
    return 0;
}
