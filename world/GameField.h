// One game field: the physics world with its walls, fences, paddle and catcher,
// the microbes, the thrown bubbles, scoring and the end of a round. It is
// headless: the game screens feed it input, step it and draw what it holds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <SFML/Graphics/View.hpp>

#include "world/ContactListener.h"
#include "world/Microbe.h"
#include "world/MicrobePool.h"
#include "world/Particles.h"

struct PlayState;
class b2World;
class b2Body;

// Held joystick and keyboard state, sampled by the screen each frame.
struct HeldInput {
    float joystickX[4]{};
    bool joystickButton0[4]{};
    bool left = false;
    bool right = false;
    bool control = false;
};

// What a mode changes about the field, read once when the field is built.
struct FieldRules {
    // What the constructor reports.
    const char* constructionLine = "constructing screen 1\n";
    bool printsDifficultyLine = true;
    // Whether the constructor lays a first field; a mode that lays its own
    // with its first Reset keeps the pool empty until then.
    bool laysFirstField = true;
    // The far ceiling's height in pixels, unless it lies one view above the field.
    float ceilingY = 0.f;
    bool ceilingAboveView = true;
    // Whether winning fades the game music out while the celebration runs.
    bool fadeOutOnWin = true;
    // Whether the end of a round starts the menu tune.
    bool menuTuneOnRoundOver = true;
    // What Reset leaves alone.
    bool resetKeepsThrowCount = false;
    bool resetKeepsCatcher = false;
    bool resetKeepsComboBanner = false;
};

// What a mode is told while the field plays, and where it takes a step of the
// round over. Every call does nothing by default, which keeps the Infinite
// mode's rule; a mode overrides the ones it changes and hands itself to the
// field (GameField::setListener).
class FieldListener {
public:
    virtual ~FieldListener() = default;

    // Fills the empty pool with the round's microbes and answers true; false
    // leaves it to the field, which lays the context's level seed.
    virtual bool populate(MicrobePool&, PlayState&) { return false; }
    // Whether a bubble hit on a microbe worth points raises the combo.
    virtual bool hitRaisesCombo(const Microbe&) { return true; }
    // Told after a hit has been scored (hitBy: 1 the bubble, 2 a burst).
    virtual void hitScored(PlayState&, const Microbe&, int /*hitBy*/) {}
    // Told when the bubble touches the paddle.
    virtual void paddleTouched(PlayState&) {}
    // Answers true where the mode ended the round itself, in place of the
    // cleared-field celebration and the end of the round.
    virtual bool endsRound(PlayState&) { return false; }
    // Answers true where the mode ran one fixed step itself, in place of
    // Logic with the normal step length.
    virtual bool playsStep(PlayState&) { return false; }
    // Told once a won round's celebration is over: before "Level over" is
    // written, and after the field-over steps.
    virtual void beforeRoundOver(PlayState&) {}
    virtual void roundOver(PlayState&) {}
};

// The banners over the field, kept by the field step by step so that the
// drawing only reads them. The cleared banner slides in once the meter is
// down to the difficulty's threshold; the combo banner slides in while a
// combo of two or more runs, then fades for 25 steps still showing it.
struct FieldBanners {
    float clearThreshold = 0.f;     // share of microbes that may stay
    bool cleared = false;           // the meter is down to the threshold
    float clearedOffset = -1024.f;  // pixels short of its resting place
    float comboOffset = -1024.f;
    std::int32_t comboHold = 0;     // steps the combo banner has left to fade
    std::int32_t shownCombo = 2;    // the combo it shows
};

class GameField;

// Watches or drives every fixed step of a field: the recorder of a round and
// the replay that plays it back.
class StepTap {
public:
    virtual ~StepTap() = default;
    virtual void beforeStep(GameField&, PlayState&) {}
    virtual void afterStep(GameField&, PlayState&) {}
    // The player started the field afresh between steps (the tutorial's click).
    virtual void dismissed() {}
    // Whether the next fixed step may run (a replay stops at its last step).
    virtual bool allowsStep() const { return true; }
    // Clean mode measured its dirt layer: so many of so many pixels still dirty.
    virtual void measured(std::uint64_t /*dirty*/, std::uint64_t /*total*/) {}
};

// The paddle's whole motion, carried from one round's world into the next.
struct PaddlePose {
    float x = 0.f;  // metres
    float y = 0.f;
    float angle = 0.f;
    float vx = 0.f;
    float vy = 0.f;
    float spin = 0.f;
};

// How the current round was laid: its microbes and the paddle it began with.
struct RoundStart {
    std::vector<Spawn> spawns;
    PaddlePose paddle;
};

class GameField {
public:
    // The listener, when given, lays the first field (and any later one
    // until another takes its place); it must outlive the field or be
    // replaced before it goes.
    explicit GameField(PlayState& ctx, FieldRules rules = {}, FieldListener* listener = nullptr);
    ~GameField();
    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    // Runs as many fixed steps as the frame time owes, then interpolates.
    int Update(PlayState& ctx, double frameSeconds);
    // One fixed step of the whole field.
    void Logic(PlayState& ctx, float dt);
    // A fresh round in the same world: new field, counters back to the start.
    void Reset(PlayState& ctx);

    // Pointer and buttons, from the window's events (mouse device).
    void pointerMoved(PlayState& ctx, int windowX, int windowY);
    void buttonPressed();
    void buttonReleased() { buttonHeld = false; }

    // Difficulty's share of microbes that may stay: 0.2, 0.1 or 0.
    static float clearThreshold(int difficulty);
    // Launch point in view pixels.
    sf::Vector2f launchPoint() const;
    // Angle of a throw towards the current aim.
    float aimAngle() const;
    // The bubble pitch rule: 1.3, or 1.8 when rand() gave 1.
    static float bopPitch(int r);
    // Whether the field is cleared and nothing that matters still bursts.
    bool clearedAndQuiet(const PlayState& ctx) const;

    b2World& physics() { return *world; }
    b2Body* paddle() const { return paddleBody; }
    PaddlePose paddlePose() const;
    void placePaddle(const PaddlePose& pose);
    // Lays the given microbes instead of the mode's next field, once.
    void layNextRoundFrom(std::vector<Spawn> spawns) { nextSpawns = std::move(spawns); layFromSpawns = true; }
    const RoundStart& roundStart() const { return lastStart; }

    // Told before and after every fixed step, when set.
    StepTap* tap = nullptr;
    // The score and the throws as the last round ended, before a mode's
    // round-over steps could clear them.
    std::int32_t scoreAtRoundOver = 0;
    std::int32_t throwsAtRoundOver = 0;
    std::uint32_t roundsOver = 0;

    // The mode that listens from now on; nullptr: the Infinite mode's rules.
    void setListener(FieldListener* listener);
    // A mode going away: the Infinite mode's rules again, if it was listening.
    void dropListener(const FieldListener* listener);

    PlayState* context = nullptr;
    const FieldRules rules;
    HeldInput held;

    sf::View fieldView;
    std::int32_t counter = 0;
    Catcher catcher;

    bool throwRequested = false;
    bool buttonHeld = false;
    bool bubbleInPlay = false;
    bool secondInPlay = false;
    bool throwBlocked = false;
    bool roundWon = false;
    std::int32_t aimX = 512;
    std::int32_t aimY = 768;
    std::int32_t stepCount = 0;
    std::int32_t comboCount = 0;
    std::int32_t celebrationCountdown = 180;
    std::int32_t viewShake = 0;
    float scrollDrawn = 0.f;
    float scrollPrevious = 0.f;
    float scrollCurrent = 0.f;
    FieldBanners banners;
    float spiralAngle = 0.f;
    bool spiralOn = false;
    float lastBubbleX = 0.f;
    float lastBubbleY = 0.f;
    std::int32_t burstingCount = 0;

    std::deque<Bubble> bubbles;
    std::deque<ScorePopup> popups;

    double timeStep = 1.0 / 60.0;
    Pose paddlePrevious;
    Pose paddleDrawn;

    MicrobePool pool;
    ParticleSystem particles;
    double accumulator = 0.0;
    double alpha = 0.0;

    std::int32_t hue = 0;
    float zoomFactor = 1.f;
    float displayFactor = 1.f;

private:
    FieldListener* m_listener;

    void buildWorld(const PaddlePose& paddle);
    void buildBounds();
    void buildPaddle(const PaddlePose& pose);
    void buildCatcher();
    // lay false: the pool stays empty (a mode that lays its first field itself).
    void populate(PlayState& ctx, bool lay = true);

    void steerPaddle(PlayState& ctx);
    void throwBubble(PlayState& ctx);
    void upkeepBubbles(PlayState& ctx);
    void upkeepPopups();
    void microbeLoop(PlayState& ctx);
    void scoreHit(PlayState& ctx, Microbe& m);
    void roundEnd(PlayState& ctx);
    void celebrate(PlayState& ctx);
    void finishRound(PlayState& ctx);
    void upkeepHud(PlayState& ctx);
    void measureClear(const PlayState& ctx);
    void destroyBubbles();

    RoundStart lastStart;
    std::vector<Spawn> nextSpawns;
    bool layFromSpawns = false;

    std::unique_ptr<b2World> world;
    cContactListener listener;
    b2Body* paddleBody = nullptr;
};
