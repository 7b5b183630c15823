// The war arena played over the network: every machine runs the whole war,
// the server decides the start, the launch direction and every burst, and
// streams the bubble so that the clients can steer their copies towards it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/WarField.h"

class NetSession;
struct SessionState;

class NetWarField : public WarField {
public:
    static constexpr std::int32_t lobbyStep = 2;
    static constexpr std::int32_t playStep = 600;
    // Steps between losing the host and going back to the menu: 3 seconds.
    static constexpr std::int32_t lostHostWait = 180;
    // The most frames in a row a client ahead of its host holds its step
    // (two seconds): a host that has gone quiet is not waited for longer.
    static constexpr std::int32_t longestHold = 120;
    // Each step the drawn bubble closes this share of its remaining glide.
    static constexpr float glideKept = 0.85f;
    // A correction longer than this (pixels) is not glided over.
    static constexpr float longestGlide = 200.f;
    // The most steps a burst waits for the host's step it was decided at.
    static constexpr std::int32_t longestBurstWait = 120;

    explicit NetWarField(SessionState& ctx);

    void Reset(PlayState& ctx) override;

    // Steers the client's bubble towards the server's last reported one:
    // a jump beyond 48 px, a tenth of the way beyond 4 px, else nothing.
    void correctBubble(const NetSession& net);
    void correctBubbleTo(float x, float y, float vx, float vy, float snapDistanceSquared);

    // True once the host has been gone for lostHostWait steps.
    bool timeToLeave() const { return lostHostSteps == 0; }

    std::array<Seat, 4>& seatsOf(PlayState& ctx) override;

    std::int32_t netStep = 0;
    std::int32_t lostHostSteps = -1;  // counting down once the host is lost
    std::uint32_t sessionSeen = 0;    // the session's closings at the last Reset
    std::int32_t heldFrames = 0;     // frames in a row this client held its step

protected:
    void networkPhase(PlayState& ctx) override;
    float launchRadians(PlayState& ctx) override;
    bool takeHit(PlayState& ctx, std::size_t index, Microbe& m) override;
    void beforeCounting(PlayState& ctx) override;
    bool holdStep(PlayState& ctx) override;
    void settleCounts(PlayState& ctx) override;
    void roundDecided(PlayState& ctx) override;
    std::string seatName(const PlayState& ctx, int seat) const override;
    void afterStep(PlayState& ctx) override;
    void roundFinished(PlayState& ctx) override;

private:
    void waitInLobby();
    void markOwnership(bool ownedByOther);
    void pumpWhilePlaying(PlayState& ctx);
    // A client follows the host's state of the step it is playing: the
    // bubble as it was after the last step, the remote seats' aims of this one.
    void followHost(PlayState& ctx);
    void aimRemoteSeats(PlayState& ctx);
    void glide();
    // The host has decided the round and this client has reached its end.
    bool hostDecided(const NetSession& net) const;
    void watchHost(const NetSession& net);

    // The network endpoint this arena plays over, beside the game state.
    NetSession& m_net;
};
