// The war arena: four players in the four corners, each with a cluster of
// microbes and a small paddle circling its corner. One bubble, launched after
// a countdown, flies without gravity and bursts whatever it touches. Headless:
// the war screen feeds it input, steps it and draws what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <SFML/Graphics/View.hpp>

#include "world/ContactListener.h"
#include "world/Microbe.h"
#include "world/MicrobePool.h"
#include "world/Particles.h"
#include "world/Random.h"

struct PlayState;
struct Seat;
class b2World;
class b2Body;

// A paddle (records 0 to 3, one per seat) or an edge bumper (records 4 to 7).
struct WarBody {
    bool out = false;  // paddles only: the seat has lost all its microbes
    b2Body* body = nullptr;
    float drawRadius = 0.f;  // pixels
};

// Held joystick and keyboard state, sampled by the screen each frame.
struct WarHeldInput {
    std::array<float, 4> joystickX{};
    bool left = false;
    bool right = false;
};

class WarField {
public:
    static constexpr int seatCount = 4;
    static constexpr int firstBumper = 4;
    static constexpr int microbesPerSeat = 8;

    explicit WarField(PlayState& ctx);
    virtual ~WarField();
    WarField(const WarField&) = delete;
    WarField& operator=(const WarField&) = delete;

    // Runs as many fixed steps as the frame time owes, then interpolates.
    int Update(PlayState& ctx, double frameSeconds);
    // One fixed step of war.
    int Logic(PlayState& ctx, float dt);
    // A fresh round in the same world.
    virtual void Reset(PlayState& ctx);

    // The screen calls this every drawn frame: a countdown banner on show holds
    // its fade at full until its stage is over.
    void holdBanner()
    {
        if (countdownTicks >= 1)
            bannerFade = 45;
    }

    // The mouse pointer in window pixels, turned into logical pixels.
    void pointerMoved(const PlayState& ctx, int windowX, int windowY);

    // Where a seat's paddle heads for: 150 px from its corner towards its aim.
    static sf::Vector2f paddleTarget(const Seat& seat, int s);
    // The four seats this arena plays: the local war's, unless a mode keeps
    // its own.
    virtual std::array<Seat, 4>& seatsOf(PlayState& ctx);
    // The bubble's flight direction in degrees for a draw k in 0..7.
    static float launchDegrees(int k) { return 45.f * static_cast<float>(k) + 7.f; }
    // The eight start points of a seat's cluster, in pixels.
    static std::array<sf::Vector2f, microbesPerSeat> clusterPoints(int seat);

    b2World& physics() { return *world; }

    // The computer player is quick but human: it answers what it saw of the
    // bubble a moment ago, swings its paddle at a bounded speed, misreads
    // each new flight of the bubble a little, and more so as a long round
    // tires it. Everything it decides comes
    // from the arena's own state, so a server's computer seats play the same
    // on every run of the same round.
    static constexpr int computerReactionSteps = 18;      // 0.3 s
    static constexpr float computerSwingPerStep = 0.03f;  // radians round its corner
    static constexpr float computerMisjudgement = 0.45f;  // radians at most, new with every bounce
    // Its misjudgement grows by its own size every this many steps of a round (2 minutes).
    static constexpr int computerTiringSteps = 7200;
    // Where a computer seat's paddle stands, as an angle from the middle of
    // its corner's quarter, and the step it last played.
    struct ComputerSeat {
        float angle = 0.f;
        std::int32_t step = -1;
    };
    std::array<ComputerSeat, seatCount> computerSeats{};

    WarHeldInput held;
    std::array<WarBody, 8> warBodies{};

    std::int32_t countdownTicks = 60;
    std::int32_t countdownStage = 2;
    std::int32_t bannerFade = 0;
    float bannerSlide = -1024.f;

    bool bubbleInPlay = false;
    bool roundOver = false;
    std::int32_t roundOverTicks = 180;
    float keyboardTurnSpeed = 0.f;
    std::int32_t pointerX = 512;
    std::int32_t pointerY = 384;

    // Above this speed (m/s) the bubble gets the fast damping; the joystick
    // turns the aim by its axis times this rate (radians).
    float fastSpeed = 65.f;
    float joystickTurnRate = 0.00105f;
    // The launch speed (m/s): the bubble is never slower in a round; and its
    // flight keeps at least this angle (radians) from the walls' directions.
    float slowestBubble = 15.f;
    float leastBubbleSlant = 0.1f;

    std::int32_t stepCount = 0;
    std::int32_t comboCount = 0;
    std::int32_t viewShake = 0;
    float scroll = 0.f;

    sf::View fieldView;
    Catcher catcher;
    std::deque<Bubble> bubbles;
    std::deque<ScorePopup> popups;
    MicrobePool pool;
    ParticleSystem particles;
    double timeStep = 1.0 / 60.0;
    double accumulator = 0.0;
    double alpha = 0.0;

protected:
    // What the networked arena does differently; the local arena does nothing
    // more. networkPhase runs right after the countdown timers, afterStep at
    // the end of every step.
    virtual void networkPhase(PlayState&) {}
    virtual float launchRadians(PlayState&)
    {
        return launchDegrees(static_cast<int>(randomInt(7))) * 0.017453292f;
    }
    // False holds a hit back: the microbe waits for somebody else's say-so.
    virtual bool takeHit(PlayState&, std::size_t /*index*/, Microbe&) { return true; }
    virtual void beforeCounting(PlayState&) {}
    // A step the arena may not take yet (a client ahead of its host): the
    // frame is drawn and its input taken, the step waits for a later frame.
    virtual bool holdStep(PlayState&) { return false; }
    // After the seats are counted, before the round end is judged: a client
    // takes the host's word on the counts once the host has decided.
    virtual void settleCounts(PlayState&) {}
    // Once, when the round is decided: who won and what stands.
    virtual void roundDecided(PlayState& ctx);
    // A seat's name for the winner banner and the round-over page.
    virtual std::string seatName(const PlayState& ctx, int seat) const;
    virtual void afterStep(PlayState&) {}
    virtual void roundFinished(PlayState&) {}

    void buildArena();
    void buildWarBodies();
    void buildCatcher();
    void populate(PlayState& ctx);

    void startSequence();
    void launch(PlayState& ctx);
    void aim(PlayState& ctx);
    void aimSeat(PlayState& ctx, int seat);
    void aimComputer(Seat& seat, int s);
    void watchBubble();
    void drivePaddles(PlayState& ctx);
    void upkeepBubbles(PlayState& ctx);
    void keepMoving(b2Body& body);
    void upkeepPopups();
    void microbeLoop(PlayState& ctx);
    void scoreHit(PlayState& ctx, Microbe& m);
    void countAndEnd(PlayState& ctx);
    void finishRound(PlayState& ctx);
    void upkeepView(const PlayState& ctx);
    void destroyBubbles();

    std::unique_ptr<b2World> world;

private:
    // The bubble's last positions in pixels (a ring), as the computer saw them.
    std::array<sf::Vector2f, computerReactionSteps + 1> m_bubbleSeen{};
    int m_bubbleSeenCount = 0;
    std::int32_t m_bubbleBounces = 0;  // turns of the bubble's flight since its launch

    cContactListener listener;
};
