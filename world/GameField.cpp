/*
 * Runs the single-player field: a Box2D world holding walls, a paddle, a catcher sensor, the
 * microbe pool and the thrown bubbles. Update drives fixed steps from an accumulator; each step
 * snapshots the poses and runs Logic (physics, paddle, throw, bubbles, pop-ups, microbes, round
 * end, HUD), and the leftover fraction of a step interpolates the drawn poses. A FieldListener,
 * with a do-nothing default, can fill the field, take over a step or the round end, and hear of
 * hits, paddle touches and finished rounds. Reset and finishRound tear a round down, and Reset
 * builds a fresh world and fills it again.
 */
#include "world/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <box2d/box2d.h>

#include "world/PlayState.h"
#include "state/Globals.h"
#include "state/Say.h"
#include "state/Viewport.h"
#include "world/Bursts.h"
#include "world/Effects.h"
#include "world/FieldParts.h"
#include "world/Fixtures.h"
#include "world/GameMath.h"
#include "world/MicrobeTypes.h"
#include "world/Units.h"

namespace {

// Above this speed (m/s) the bubble gets the fast damping.
constexpr float fastSpeed = 45.f;

// The Infinite mode's rules: a listener that changes nothing.
FieldListener infiniteRules;

void playBop(PlayState& ctx)
{
    // The pitch depends on a fresh rand() draw.
    ctx.soundCues.effect(SoundEffect::Bop, GameField::bopPitch(std::rand()));
}

}  // namespace

GameField::GameField(PlayState& ctx, FieldRules fieldRules, FieldListener* listener)
    : rules(fieldRules), m_listener(listener ? listener : &infiniteRules)
{
    // The hue is drawn before the srand below, from the generator's earlier state.
    hue = std::rand() % 360;
    fieldView.reset(sf::FloatRect(0.f, 0.f, static_cast<float>(viewWidth), static_cast<float>(viewHeight)));
    say(rules.constructionLine);

    PaddlePose start;
    start.x = static_cast<float>(viewWidth) / 2.f * metresPerPixel;
    start.y = 0.032133333f * static_cast<float>(viewHeight);
    buildWorld(start);

    // Reseeding from the clock makes the later rand() draws differ from run to run.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The first field is laid only when the rules ask for it; context is recorded after populate.
    populate(ctx, rules.laysFirstField);
    context = &ctx;
    if (rules.printsDifficultyLine) {
        std::printf("difficulty level = %d # types = %d\n", pool.difficultyLevel(),
                    static_cast<int>(pool.types.size()));
        std::fflush(stdout);
    }
    // roundEnd reads 180 as the first step of a won round.
    celebrationCountdown = 180;
    counter = 0;
}

GameField::~GameField()
{
    // The world owns every body; dropping it releases them all at once.
    world->SetContactListener(nullptr);
}

// Every round gets a world of its own, built in the same order each time, so
// that what a round does depends on the round alone and not on the bodies
// earlier rounds left in the physics engine's bookkeeping: a replay then
// plays it again exactly.
void GameField::buildWorld(const PaddlePose& paddle)
{
    // The listener is detached and the old world's body pointers are dropped before reset() frees
    // that world and every body it owns.
    if (world)
        world->SetContactListener(nullptr);
    paddleBody = nullptr;
    catcher.body = nullptr;
    world.reset();
    world = fieldparts::makeWorld(listener);
    buildBounds();
    buildPaddle(paddle);
    buildCatcher();
    fieldparts::attachPool(pool, *world);
}

PaddlePose GameField::paddlePose() const
{
    // Without a paddle the pose is all defaults.
    if (!paddleBody)
        return {};
    const b2Vec2 p = paddleBody->GetPosition();
    const b2Vec2 v = paddleBody->GetLinearVelocity();
    return {p.x, p.y, paddleBody->GetAngle(), v.x, v.y, paddleBody->GetAngularVelocity()};
}

void GameField::placePaddle(const PaddlePose& pose)
{
    if (!paddleBody)
        return;
    paddleBody->SetTransform(b2Vec2(pose.x, pose.y), pose.angle);
    paddleBody->SetLinearVelocity(b2Vec2(pose.vx, pose.vy));
    paddleBody->SetAngularVelocity(pose.spin);
}

void GameField::buildBounds()
{
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    // The side walls stand 104 pixels outside each edge of the view, which is why steerPaddle
    // keeps the paddle inside itself.
    fieldparts::staticBox(*world, -104.f, 0.f, 3.5f, h / 15.f, BodyCategory::Wall, mask::wall);
    fieldparts::staticBox(*world, 104.f + w, 0.f, 3.5f, h / 15.f, BodyCategory::Wall, mask::wall);
    fieldparts::staticBox(*world, w / 2.f, 95.f, toMetres(w), 1.f / 6.f, BodyCategory::Fence, mask::fence);
    // The ceiling sits a view height above the view, or at the y the rules give.
    const float ceiling = rules.ceilingAboveView ? -100.f - h : rules.ceilingY;
    fieldparts::staticBox(*world, w / 2.f, ceiling, toMetres(w), 1.f / 6.f, BodyCategory::Wall, mask::wall);
    fieldparts::staticBox(*world, w / 2.f, h - 45.f, toMetres(w), 1.f / 6.f, BodyCategory::Fence, mask::fence);
}

void GameField::buildPaddle(const PaddlePose& pose)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.gravityScale = 0.f;
    def.position.Set(pose.x, pose.y);
    def.angle = pose.angle;
    def.linearVelocity.Set(pose.vx, pose.vy);
    def.angularVelocity = pose.spin;
    paddleBody = world->CreateBody(&def);
    attachCircle(paddleBody, {1.4f, 1.0f, 0.9f, 9000.f, BodyCategory::Paddle, mask::paddle});
    const b2Vec2 p = paddleBody->GetPosition();
    // Previous and drawn start at the new position, so the first frame does not blend from a stale
    // pose.
    paddlePrevious = {p.x, p.y, 0.f};
    paddleDrawn = paddlePrevious;
}

void GameField::buildCatcher()
{
    fieldparts::buildCatcher(*world, catcher);
}

void GameField::setListener(FieldListener* listener)
{
    m_listener = listener ? listener : &infiniteRules;
}

void GameField::dropListener(const FieldListener* listener)
{
    // Only the listener now in place is dropped, so a departing listener cannot remove one set
    // after it.
    if (m_listener == listener)
        m_listener = &infiniteRules;
}

void GameField::populate(PlayState& ctx, bool lay)
{
    lastStart.spawns.clear();
    lastStart.paddle = paddlePose();
    // Each microbe added during this fill is logged into lastStart, together with the paddle pose,
    // and the log is detached once the fill is done.
    pool.spawnLog = &lastStart.spawns;
    // Laying from nextSpawns comes before the rules and the listener and happens once; the list is
    // then emptied.
    if (layFromSpawns) {
        for (const Spawn& s : nextSpawns)
            pool.addMicrobe(s.type, s.x, s.y, s.impulseX, s.impulseY).ambient = s.ambient;
        layFromSpawns = false;
        nextSpawns.clear();
    } else if (lay && !m_listener->populate(pool, ctx)) {
        generateField(pool, ctx.levelSeed);
    }
    pool.spawnLog = nullptr;
    // Ambient flags set after an add are copied into the log, pairing the i-th entry with the i-th
    // record.
    for (std::size_t i = 0; i < lastStart.spawns.size() && i < pool.size(); ++i)
        lastStart.spawns[i].ambient = pool.at(i).ambient;
    ctx.totalMicrobes = pool.spawnedTotal;
    ctx.remainingMicrobes = pool.spawnedTotal;
    ctx.remainingFraction = 1.0f;
    measureClear(ctx);
}

float GameField::clearThreshold(int difficulty)
{
    // The share of microbes that may remain when a round counts as cleared: with 50 on Normal, 5
    // or fewer left clears it.
    switch (difficulty) {
    case Casual:
        return 0.2f;
    case Normal:
        return 0.1f;
    default:
        return 0.0f;
    }
}

sf::Vector2f GameField::launchPoint() const
{
    return {0.5f * static_cast<float>(viewWidth), 0.0416f * static_cast<float>(viewHeight)};
}

float GameField::aimAngle() const
{
    const sf::Vector2f launch = launchPoint();
    // The angle in radians from the launch point to the aim; a larger aimY gives a larger angle.
    return gamemath::atan2(static_cast<float>(aimY) - launch.y, static_cast<float>(aimX) - launch.x);
}

float GameField::bopPitch(int r)
{
    return fieldparts::bopPitch(r);
}

void GameField::pointerMoved(PlayState& ctx, int windowX, int windowY)
{
    const std::optional<sf::Vector2i> p = fieldparts::pointerInView(ctx, windowX, windowY);
    // Pointer moves are ignored until the window size is known.
    if (!p)
        return;
    aimX = p->x;
    aimY = p->y;
    ctx.paddleTarget = static_cast<float>(aimX);
}

void GameField::buttonPressed()
{
    buttonHeld = true;
    // throwBubble picks the request up on the next fixed step.
    if (!bubbleInPlay && !throwBlocked)
        throwRequested = true;
}

int GameField::Update(PlayState& ctx, double frameSeconds)
{
    accumulator += frameSeconds;
    // Each pass consumes one timeStep; a tap may hold steps back and brackets every step it allows
    // with beforeStep and afterStep.
    while (accumulator >= timeStep && (!tap || tap->allowsStep())) {
        if (tap)
            tap->beforeStep(*this, ctx);
        // Poses are recorded before Logic moves the bodies, so the frame can blend from them.
        if (paddleBody) {
            const b2Vec2 p = paddleBody->GetPosition();
            paddlePrevious = {p.x, p.y, paddleBody->GetAngle()};
            paddleDrawn = paddlePrevious;
        }
        fieldparts::snapshot(pool, bubbles);
        scrollPrevious = scrollDrawn = scrollCurrent;
        // A listener that plays the step itself skips Logic, but the step's time is still
        // consumed.
        if (!m_listener->playsStep(ctx))
            Logic(ctx, static_cast<float>(timeStep));
        accumulator -= timeStep;
        if (tap)
            tap->afterStep(*this, ctx);
    }
    // Needed once per frame because makeWorld turns automatic clearing off.
    world->ClearForces();
    // With 0.4 of a step left over, alpha is 0.4 and bodies are drawn 60% at the previous pose and
    // 40% at the current one.
    alpha = accumulator / timeStep;
    const float a = static_cast<float>(alpha);
    if (paddleBody) {
        const b2Vec2 p = paddleBody->GetPosition();
        paddleDrawn.x = (1.f - a) * paddlePrevious.x + a * p.x;
        paddleDrawn.y = (1.f - a) * paddlePrevious.y + a * p.y;
    }
    // Vertical blending runs only while the field is not scrolled.
    fieldparts::interpolate(pool, bubbles, a, scrollCurrent == 0.f);
    scrollDrawn = (1.f - a) * scrollPrevious + a * scrollCurrent;
    return 1;
}

void GameField::Logic(PlayState& ctx, float dt)
{
    fieldparts::stepWorld(ctx, *world, particles, catcher, dt);
    if (banners.comboHold > 0)
        --banners.comboHold;
    ++stepCount;
    // On the first step the counts are taken again from the pool.
    if (stepCount == 1) {
        ctx.totalMicrobes = pool.spawnedTotal;
        ctx.remainingMicrobes = pool.spawnedTotal;
        ctx.remainingFraction = 1.0f;
    }
    steerPaddle(ctx);
    throwBubble(ctx);
    upkeepBubbles(ctx);
    upkeepPopups();
    microbeLoop(ctx);
    roundEnd(ctx);
    upkeepHud(ctx);
}

void GameField::steerPaddle(PlayState& ctx)
{
    const int device = ctx.settings.inputDevice;
    float v = 0.f;
    if (device >= DeviceJoystick1 && device <= DeviceJoystick4) {
        const float p = held.joystickX[device];
        // Joystick deflections within ±20 are ignored; past that, the target and the aim move with
        // it and the aim drops to y 768.
        if (p >= 20.f || p <= -20.f) {
            ctx.paddleTarget += 1.2f * p;
            aimX = static_cast<int>(static_cast<float>(aimX) + p);
            aimY = 768;
        }
        if (held.joystickButton0[device] && !bubbleInPlay && !throwBlocked)
            throwRequested = true;
    } else if (device == DeviceKeyboard) {
        if (held.left) {
            ctx.paddleTarget -= 125.f;
            aimX -= 125;
            aimY = 768;
        }
        if (held.right) {
            ctx.paddleTarget += 125.f;
            aimX += 125;
            aimY = 768;
        }
        if (held.control && !bubbleInPlay && !throwBlocked)
            throwRequested = true;
    }
    if (!paddleBody)
        return;
    const float px = paddleBody->GetPosition().x;
    if (device == DeviceMouse) {
        // With the target at 600, the paddle at 500 pixels and sensitivity 2, v = 100 + (600 −
        // 512) / 2 = 144.
        v = (ctx.paddleTarget - toPixels(px)) + (ctx.paddleTarget - 512.f) / ctx.settings.sensitivity;
    } else if ((device >= DeviceJoystick1 && device <= DeviceJoystick4) || device == DeviceKeyboard) {
        // For joystick and keyboard the target acts as a speed that loses a tenth each step; held
        // right, it gains 125 a step and settles where the gain and the decay balance.
        v = toMetres(ctx.paddleTarget);
        ctx.paddleTarget *= 0.9f;
    }
    // The walls let the paddle through, so keep it inside the field here.
    const float minX = 42.f * metresPerPixel;
    const float maxX = (static_cast<float>(viewWidth) - 42.f) * metresPerPixel;
    // At an edge only outward motion is stopped, and the paddle is set back inside the limit.
    if ((px <= minX && v < 0.f) || (px >= maxX && v > 0.f)) {
        v = 0.f;
        paddleBody->SetTransform(b2Vec2(std::clamp(px, minX, maxX), paddleBody->GetPosition().y), 0.f);
    }
    // A sleeping body ignores the velocity set on it, so it is woken first.
    if (v * v > 0.f && !paddleBody->IsAwake())
        paddleBody->SetAwake(true);
    paddleBody->SetLinearVelocity(b2Vec2(v, 0.f));
}

void GameField::throwBubble(PlayState& ctx)
{
    if (!throwRequested || bubbleInPlay || throwBlocked)
        return;
    // A new throw starts a new combo.
    comboCount = 0;
    const float h = static_cast<float>(viewHeight);
    fieldparts::launchBubble(*world, bubbles,
                             {static_cast<float>(viewWidth) / 60.f, 0.0013866668f * h, 1.f, mask::bubble, aimAngle()});
    bubbleInPlay = true;
    // Every throw counts, including the ones CourseMode keeps per level.
    ++ctx.throwCount;
    throwRequested = false;
}

void GameField::upkeepBubbles(PlayState& ctx)
{
    const float h = static_cast<float>(viewHeight);
    const bool went = fieldparts::upkeepBubbles(ctx, *world, particles, bubbles, comboCount, [&](Bubble& b) {
        b2Body* body = b.body;
        if (b.touchedPaddle) {
            playBop(ctx);
            b.touchedPaddle = false;
            m_listener->paddleTouched(ctx);
            if (comboCount > 0) {
                // A paddle touch takes one off the combo, and a combo that would fall to 1 falls
                // to 0: 3 becomes 2, while 2 becomes 0 with a burst.
                --comboCount;
                if (comboCount == 1)
                    comboCount = 0;
                if (comboCount == 0)
                    effects::burst(particles, toPixels(body->GetPosition().x), toPixels(body->GetPosition().y),
                                   b.hitColor);
            }
            if (catcher.timer > 0)
                viewShake = 12;
        }
        // The velocity is read before damping is set and drives the scroll below.
        const b2Vec2 v = body->GetLinearVelocity();
        fieldparts::dampBubble(*body, ctx, fastSpeed, catcher);
        // Above the view the field scrolls up after it.
        if (toPixels(b.current.y) < 10.f) {
            // While the bubble is above the view, the scroll follows its vertical speed; back in
            // view, the scroll and zoom snap back.
            const float rise = toMetres(1.578f * static_cast<float>(timeStep) * v.y * h);
            scrollCurrent += rise;
            scrollDrawn += rise;
        } else {
            zoomFactor = 1.f;
            scrollCurrent = scrollPrevious = scrollDrawn = 0.f;
        }
    });
    // Any bubble going frees the throw.
    if (went)
        bubbleInPlay = false;
}

void GameField::upkeepPopups()
{
    fieldparts::agePopups(popups);
}

void GameField::microbeLoop(PlayState& ctx)
{
    burstingCount = fieldparts::stepMicrobes(pool, particles, [&](std::size_t, Microbe& m) { scoreHit(ctx, m); });
}

void GameField::scoreHit(PlayState& ctx, Microbe& m)
{
    // fieldparts::scoreHit clears hitBy, so the listener is handed the value from before scoring.
    const int hitBy = m.hitBy;
    const bool raisesCombo = m_listener->hitRaisesCombo(m);
    fieldparts::scoreHit(ctx, m, raisesCombo, {particles, popups, comboCount, viewShake, catcher});
    m_listener->hitScored(ctx, m, hitBy);
}

bool GameField::clearedAndQuiet(const PlayState& ctx) const
{
    // Quiet means nothing bursting, or on Hard a single burst still running.
    const bool quiet = burstingCount == 0 || (ctx.difficulty == Hard && burstingCount == 1);
    return quiet && ctx.remainingFraction <= clearThreshold(ctx.difficulty);
}

void GameField::roundEnd(PlayState& ctx)
{
    // A listener that handles the round end takes it over entirely.
    if (m_listener->endsRound(ctx))
        return;
    // Once cleared, each unfinished bubble is finished, its trail dropped and its place kept for
    // the spiral; the spiral only starts if a bubble was in play.
    if (ctx.remainingFraction <= clearThreshold(ctx.difficulty)) {
        for (Bubble& b : bubbles) {
            if (b.finished)
                continue;
            ctx.soundCues.effect(SoundEffect::Death);
            lastBubbleX = b.body->GetPosition().x;
            lastBubbleY = b.body->GetPosition().y;
            b.finished = true;
            b.trailOn = false;
            if (bubbleInPlay) {
                spiralOn = true;
                effects::burst(particles, toPixels(lastBubbleX), toPixels(lastBubbleY), sf::Color(248, 207, 103, 255));
            }
        }
        // Throws stay blocked until Reset, and the spiral goes on through the else branch even if
        // the fraction rises again.
        throwBlocked = true;
        celebrate(ctx);
        if (clearedAndQuiet(ctx))
            roundWon = true;
    } else if (throwBlocked) {
        celebrate(ctx);
    }
    if (!roundWon)
        return;
    // A countdown still at 180 marks the first won step, so the win sound plays once.
    if (celebrationCountdown == 180) {
        ctx.soundCues.effect(SoundEffect::Win);
        if (rules.fadeOutOnWin)
            ctx.soundCues.fadeOut();
    }
    --celebrationCountdown;
    // The round finishes 180 won steps later.
    if (celebrationCountdown == 0)
        finishRound(ctx);
}

void GameField::celebrate(PlayState&)
{
    // The spiral grows 5 degrees a step up to 210, 42 steps from zero; the first call draws two
    // opposite sparks at radius 6 pixels, turned by the hue.
    if (spiralAngle >= 210.f || !spiralOn)
        return;
    spiralAngle += 5.f;
    const float radius = spiralAngle + 1.f;
    const float cx = toPixels(lastBubbleX);
    const float cy = toPixels(lastBubbleY);
    for (float degrees : {spiralAngle + static_cast<float>(hue), 180.f + spiralAngle + static_cast<float>(hue)}) {
        const float a = degrees * 3.14159265f / 180.f;
        effects::celebrationSparks(particles, cx + radius * gamemath::cos(a), cy + radius * gamemath::sin(a), a);
    }
}

void GameField::finishRound(PlayState& ctx)
{
    // Score and throws are kept before the listener hears of the round.
    scoreAtRoundOver = ctx.score;
    throwsAtRoundOver = ctx.throwCount;
    ++roundsOver;
    m_listener->beforeRoundOver(ctx);
    say("Level over\n");
    resetPending = true;
    // The next generated field comes from the next seed.
    ctx.levelSeed += 1;
    hue = std::rand() % 360;
    spiralOn = false;
    destroyBubbles();
    comboCount = 0;
    // Every microbe is marked dead and no longer bursting.
    for (Microbe& m : pool.microbes) {
        m.dead = true;
        m.bursting = false;
    }
    // The listener is told last, so it may replace the page asked for here.
    ctx.requestedPage = PageRoundOver;
    if (rules.menuTuneOnRoundOver)
        ctx.soundCues.menuTune();
    m_listener->roundOver(ctx);
}

void GameField::destroyBubbles()
{
    fieldparts::destroyBubbles(*world, bubbles);
    bubbleInPlay = false;
}

void GameField::measureClear(const PlayState& ctx)
{
    banners.clearThreshold = clearThreshold(ctx.difficulty);
    banners.cleared = ctx.remainingFraction <= banners.clearThreshold;
}

void GameField::upkeepHud(PlayState& ctx)
{
    measureClear(ctx);
    // Offsets shrink towards 0: below −90 by 0.9302325 a step, then by 0.97087383; −1024 becomes
    // about −952.6 after one step.
    auto slide = [](float& offset) { offset *= offset < -90.f ? 0.9302325f : 0.97087383f; };
    if (!banners.cleared)
        banners.clearedOffset = -1024.f;
    else
        slide(banners.clearedOffset);
    // The combo banner hides once the combo is below 2 and its hold has run out.
    if (comboCount < 2 && banners.comboHold < 1)
        banners.comboOffset = -1024.f;
    else
        slide(banners.comboOffset);
    if (!banners.cleared && comboCount > 1) {
        // Each step with a combo over 1 refreshes the hold to 25 steps and records the combo
        // shown.
        banners.comboHold = 25;
        banners.shownCombo = comboCount;
    }

    fieldparts::placeView(fieldView, scrollDrawn, viewShake, ctx.viewport);
    // The aim pulse counts 0 to 19, one step every 5 fixed steps, so a full cycle takes 100 steps.
    if (stepCount % 5 == 0)
        ctx.aimPulse = ctx.aimPulse >= 19 ? 0 : ctx.aimPulse + 1;
}

void GameField::Reset(PlayState& ctx)
{
    say("Reset!\n");
    ctx.restartRequested = false;
    stepCount = 0;
    viewShake = 0;
    comboCount = 0;
    roundWon = false;
    throwBlocked = false;
    scrollDrawn = scrollPrevious = scrollCurrent = 0.f;
    celebrationCountdown = 180;
    if (!rules.resetKeepsComboBanner) {
        banners.comboOffset = -1024.f;
        banners.comboHold = 0;
    }
    spiralAngle = 0.f;
    spiralOn = false;
    zoomFactor = 1.f;
    displayFactor = 0.f;
    hue = std::rand() % 360;
    pool.clear();
    if (!rules.resetKeepsCatcher) {
        catcher.timer = 0;
        catcher.armed = true;
    }
    particles.clear();
    popups.clear();
    // The bubbles are destroyed while the world that owns their bodies still exists.
    destroyBubbles();
    throwRequested = false;
    buttonHeld = false;
    secondInPlay = false;
    resetPending = false;
    if (!rules.resetKeepsThrowCount)
        ctx.throwCount = 0;
    // The paddle pose is read from the old world before buildWorld replaces it, so the paddle
    // carries over into the new world.
    buildWorld(paddlePose());
    populate(ctx);
}
