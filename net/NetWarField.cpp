#include "net/NetWarField.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "net/SessionState.h"
#include "net/NetSession.h"
#include "world/Bursts.h"
#include "world/Units.h"

namespace {

// A hit the server announced; it scores like a bubble's but adds no combo.
constexpr std::int32_t HitByServer = 5;

}  // namespace

NetWarField::NetWarField(SessionState& ctx) : WarField(ctx), m_net(ctx.net)
{
    fastSpeed = 45.f;
    joystickTurnRate = 0.001f;
    waitInLobby();
    markOwnership(!m_net.isHost);
}

void NetWarField::Reset(PlayState& ctx)
{
    WarField::Reset(ctx);
    netStep = 0;
    lostHostSteps = -1;
    sessionSeen = m_net.closings;
    // Bursts still waiting belong to the round that just ended.
    m_net.clearPendingBursts();
    heldFrames = 0;
    waitInLobby();
    // The same 32 microbes in the same order on every machine, so an index
    // names the same microbe everywhere.
    markOwnership(!m_net.isHost);
}

void NetWarField::waitInLobby()
{
    // No banner and no launch until the server starts the game.
    countdownTicks = -1;
    countdownStage = -1;
}

void NetWarField::markOwnership(bool ownedByOther)
{
    for (Microbe& m : pool.microbes)
        m.ownedByOther = ownedByOther;
}

void NetWarField::networkPhase(PlayState& ctx)
{
    NetSession& net = m_net;
    net.context = &ctx;
    ++netStep;
    if (netStep == 1) {
        // The menu may have switched between Host and Connect since the last visit.
        if (net.roleChanged()) {
            net.close();
            sessionSeen = net.closings;
        }
        if (!net.active) {
            if (net.isHost)
                net.openLobby();
            else
                net.joinLobby();
        }
        // A client learns its seat from the welcome (which sets its device);
        // until then it drives no seat at all.
        if (net.heldSeat() >= 0)
            ctx.netSeats[static_cast<std::size_t>(net.heldSeat())].device = net.localDevice;
        markOwnership(!net.isHost);
        return;
    }
    watchHost(net);
    if (netStep < playStep) {
        net.pump();
        // A burst that comes in the lobby is late news of a finished round.
        net.clearPendingBursts();
        if (net.isHost) {
            // Every joined guest readied, then the host: the seats nobody
            // took are the computer's.
            if (!net.started && net.everyoneReady()) {
                net.sendStart();
                netStep = playStep;
            } else {
                netStep = lobbyStep;
            }
        } else {
            netStep = net.started ? playStep : lobbyStep;
        }
        if (netStep == playStep) {
            countdownTicks = 60;
            countdownStage = 2;
        }
        return;
    }
    if (net.started)
        pumpWhilePlaying(ctx);
}

void NetWarField::pumpWhilePlaying(PlayState& ctx)
{
    NetSession& net = m_net;
    net.pump();
    if (!net.isHost)
        followHost(ctx);
}

bool NetWarField::holdStep(PlayState& ctx)
{
    NetSession& net = m_net;
    // Only a client in play waits, and only while the round is undecided and
    // its host is there to wait for.
    if (net.isHost || !net.started || !bubbleInPlay || netStep < playStep || roundOver || net.hostLost()) {
        heldFrames = 0;
        return false;
    }
    net.context = &ctx;
    net.pump();
    // The next step is netStep + 1: the host must have played it already.
    if (net.hostStep > netStep || hostDecided(net) || heldFrames >= longestHold) {
        heldFrames = 0;
        return false;
    }
    ++heldFrames;
    return true;
}

void NetWarField::followHost(PlayState& ctx)
{
    NetSession& net = m_net;
    aimRemoteSeats(ctx);
    if (!bubbleInPlay)
        return;
    // Before this step the client's bubble stands where the host's stood
    // after the last one.
    if (const HostState* h = net.hostStateAt(netStep - 1))
        correctBubbleTo(h->x, h->y, h->vx, h->vy, net.snapDistanceSquared);
}

void NetWarField::aimRemoteSeats(PlayState& ctx)
{
    const NetSession& net = m_net;
    if (net.hostStates.empty())
        return;
    // The host's aims of this step, or the ones between the states on
    // either side of a lost one, or the latest before it: a remote paddle
    // follows the same path as on the host and never jumps.
    const auto after = std::lower_bound(net.hostStates.begin(), net.hostStates.end(), netStep,
                                        [](const HostState& h, std::int32_t step) { return h.step < step; });
    const HostState* next = after != net.hostStates.end() ? &*after : nullptr;
    const HostState* last = after != net.hostStates.begin() ? &*std::prev(after) : nullptr;
    if (!last && (!next || next->step != netStep))
        return;
    for (std::size_t s = 0; s < static_cast<std::size_t>(seatCount); ++s) {
        Seat& seat = ctx.netSeats[s];
        if (seat.device != NetSession::remoteDevice || static_cast<std::int32_t>(s) == net.heldSeat())
            continue;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            std::int32_t& aim = axis == 0 ? seat.aimX : seat.aimY;
            const std::size_t i = 2 * s + axis;
            if (next && next->step == netStep) {
                aim = next->aims[i];
            } else if (next && last) {
                const float t = static_cast<float>(netStep - last->step) / static_cast<float>(next->step - last->step);
                aim = static_cast<std::int32_t>(
                    std::lround(static_cast<float>(last->aims[i]) +
                                t * static_cast<float>(next->aims[i] - last->aims[i])));
            } else {
                aim = last->aims[i];
            }
        }
    }
}

void NetWarField::correctBubble(const NetSession& net)
{
    correctBubbleTo(net.hostBubbleX, net.hostBubbleY, net.hostBubbleVX, net.hostBubbleVY, net.snapDistanceSquared);
}

void NetWarField::correctBubbleTo(float x, float y, float vx, float vy, float snapDistanceSquared)
{
    if (bubbles.empty() || !bubbles.front().body)
        return;
    Bubble& bubble = bubbles.front();
    b2Body* body = bubble.body;
    const b2Vec2 p = body->GetPosition();
    const float dx = x - toPixels(p.x);
    const float dy = y - toPixels(p.y);
    const float d2 = dx * dx + dy * dy;
    b2Vec2 to;
    if (d2 > snapDistanceSquared)
        to.Set(toMetres(x), toMetres(y));
    else if (d2 > 16.f)
        to.Set(toMetres(toPixels(p.x) + 0.1f * dx), toMetres(toPixels(p.y) + 0.1f * dy));
    else
        return;
    body->SetTransform(to, body->GetAngle());
    body->SetLinearVelocity(b2Vec2(vx, vy));
    body->SetAwake(true);
    // The picture glides from where it was over the next steps; a jump
    // across the field (after a long silence) is shown as the jump it is.
    const b2Vec2 moved = to - p;
    bubble.previous.x += moved.x;
    bubble.previous.y += moved.y;
    if (toPixels(moved.Length()) < longestGlide) {
        bubble.glideX -= moved.x;
        bubble.glideY -= moved.y;
    } else {
        bubble.glideX = bubble.glideY = 0.f;
    }
}

void NetWarField::glide()
{
    for (Bubble& b : bubbles) {
        b.glideX *= glideKept;
        b.glideY *= glideKept;
        if (std::fabs(b.glideX) < 0.001f && std::fabs(b.glideY) < 0.001f)
            b.glideX = b.glideY = 0.f;
    }
}

bool NetWarField::hostDecided(const NetSession& net) const
{
    return !net.isHost && net.roundResult.known && netStep >= net.roundResult.step;
}

void NetWarField::settleCounts(PlayState& ctx)
{
    const NetSession& net = m_net;
    if (!net.started || !hostDecided(net))
        return;
    // The host's word ends the round here too, with its counts.
    for (std::size_t s = 0; s < ctx.warCounts.size(); ++s)
        ctx.warCounts[s] = net.roundResult.counts[s];
    roundOver = true;
    if (ctx.warResult.decided) {
        ctx.warResult.winner = net.roundResult.winner;
        for (std::size_t s = 0; s < ctx.warCounts.size(); ++s)
            ctx.warResult.counts[s] = net.roundResult.counts[s];
    }
}

void NetWarField::roundDecided(PlayState& ctx)
{
    WarField::roundDecided(ctx);
    NetSession& net = m_net;
    if (!net.isHost || !net.started)
        return;
    std::array<std::int32_t, 4> counts{};
    for (std::size_t s = 0; s < counts.size(); ++s)
        counts[s] = ctx.warCounts[s];
    net.sendRoundResult(ctx.warResult.winner, counts, netStep);
}

std::string NetWarField::seatName(const PlayState& ctx, int seat) const
{
    const auto s = static_cast<std::size_t>(seat);
    if (s < m_net.playerNames.size() && !m_net.playerNames[s].empty())
        return m_net.playerNames[s];
    return WarField::seatName(ctx, seat);
}

float NetWarField::launchRadians(PlayState&)
{
    return m_net.launchAngle;
}

bool NetWarField::takeHit(PlayState&, std::size_t index, Microbe& m)
{
    NetSession& net = m_net;
    if (net.isHost) {
        net.sendBurst(static_cast<std::uint32_t>(index), netStep);
        return true;
    }
    if (!m.ownedByOther)
        return true;
    // The server decides: freeze it where it was touched and wait.
    m.body->SetLinearDamping(10000.f);
    m.body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    return false;
}

void NetWarField::beforeCounting(PlayState&)
{
    NetSession& net = m_net;
    if (!net.started) {
        net.clearPendingBursts();
        return;
    }
    // A burst waits for the step the host decided it at, so that it comes at
    // the same moment of the flight as there; all that came goes at once when
    // the round is decided or the host is gone, and none waits for long.
    const bool allNow = hostDecided(net) || net.hostLost();
    while (!net.pendingBursts.empty()) {
        const bool paired = net.pendingBurstSteps.size() == net.pendingBursts.size();
        const std::int32_t step = paired ? net.pendingBurstSteps.front() : netStep;
        if (!allNow && step > netStep && step - netStep < longestBurstWait)
            break;
        const std::int32_t index = net.pendingBursts.front();
        net.pendingBursts.pop_front();
        if (paired)
            net.pendingBurstSteps.pop_front();
        if (index < 0 || static_cast<std::size_t>(index) >= pool.size())
            continue;
        Microbe& m = pool.at(static_cast<std::size_t>(index));
        if (!m.body)
            continue;
        m.ownedByOther = false;
        if (!bubbles.empty())
            bubbles.front().hitColor = m.color;
        hitMicrobe(m, 1);
        m.hitBy = HitByServer;
        comboCount = 1;
    }
}

void NetWarField::afterStep(PlayState& ctx)
{
    NetSession& net = m_net;
    if (!net.isHost)
        glide();
    net.sendCounter += net.sendIncrement;
    if (net.sendCounter < net.sendThreshold || !net.started)
        return;
    if (!net.isHost) {
        const std::int32_t held = net.heldSeat();
        if (held >= 0 && held < seatCount && !warBodies[static_cast<std::size_t>(held)].out) {
            const Seat& seat = ctx.netSeats[static_cast<std::size_t>(held)];
            net.sendAim(seat.aimX, seat.aimY);
        }
        return;
    }
    if (bubbleInPlay && !bubbles.empty() && bubbles.front().body) {
        const b2Body* body = bubbles.front().body;
        const b2Vec2 p = body->GetPosition();
        const b2Vec2 v = body->GetLinearVelocity();
        net.sendGameState(toPixels(p.x), toPixels(p.y), v.x, v.y, netStep);
    }
}

void NetWarField::roundFinished(PlayState& ctx)
{
    ++ctx.levelSeed;
    waitInLobby();
    m_net.started = false;
    m_net.clearPendingBursts();
    for (Seat& seat : ctx.netSeats)
        seat.ready = false;
    m_net.roundEnded();
}

std::array<Seat, 4>& NetWarField::seatsOf(PlayState& ctx)
{
    return ctx.netSeats;
}

void NetWarField::watchHost(const NetSession& net)
{
    if (!net.hostLost())
        return;
    // The game goes on for a moment, with the line on show, then leaves.
    if (lostHostSteps < 0)
        lostHostSteps = lostHostWait;
    else if (lostHostSteps > 0)
        --lostHostSteps;
}
