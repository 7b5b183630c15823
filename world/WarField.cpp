#include "world/WarField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <box2d/box2d.h>

#include "world/PlayState.h"
#include "state/Globals.h"
#include "state/RequestedPage.h"
#include "state/Say.h"
#include "state/Settings.h"
#include "state/Viewport.h"
#include "world/Bursts.h"
#include "world/Effects.h"
#include "world/FieldParts.h"
#include "world/Fixtures.h"
#include "world/GameMath.h"
#include "world/Random.h"
#include "world/Units.h"

namespace {


// The corners the seats sit in, in pixels.
constexpr float cornerX[WarField::seatCount] = {15.f, 1009.f, 15.f, 1009.f};
constexpr float cornerY[WarField::seatCount] = {107.f, 107.f, 706.f, 706.f};

// Edge bumper centres (left, bottom, right, top), well outside the field so
// that only a shallow cap reaches in.
constexpr float bumperX[4] = {-125.f, 512.f, 1149.f, 512.f};
constexpr float bumperY[4] = {384.f, 848.f, 384.f, -28.f};

// The direction from each corner into the field, in radians (y grows down);
// a computer paddle keeps within a quarter turn round it.
constexpr float quarterMiddle[WarField::seatCount] = {0.78539816f, 2.3561945f, -0.78539816f, -2.3561945f};
constexpr float quarterHalf = 0.78539816f;
// A computer's aim point lies this far from its corner, always inside the view.
constexpr float computerAimReach = 200.f;

// An angle brought into (-pi, pi].
float wrapAngle(float a)
{
    constexpr float pi = 3.14159265f;
    while (a > pi)
        a -= 2.f * pi;
    while (a <= -pi)
        a += 2.f * pi;
    return a;
}

// The direction from seat s's corner to a point, from the middle of its
// quarter.
float quarterAngle(int s, float x, float y)
{
    const float a = gamemath::atan2(y - cornerY[s], x - cornerX[s]) - quarterMiddle[s];
    return std::clamp(wrapAngle(a), -quarterHalf, quarterHalf);
}

b2Body* heavyCircle(b2World& world, float xPixels, float yPixels, float radiusMetres)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.gravityScale = 0.f;
    def.position.Set(xPixels * metresPerPixel, yPixels * metresPerPixel);
    b2Body* body = world.CreateBody(&def);
    // They meet only bubbles: the microbes and walls pass through them.
    attachCircle(body, {radiusMetres, 1.0f, 0.9f, 9000.f, BodyCategory::Paddle, BodyCategory::Bubble});
    return body;
}

float bopPitch()
{
    return fieldparts::bopPitch(std::rand());
}

}  // namespace

WarField::WarField(PlayState& ctx)
{
    fieldView.reset(sf::FloatRect(0.f, 0.f, static_cast<float>(viewWidth), static_cast<float>(viewHeight)));
    world = fieldparts::makeWorld(listener);
    buildArena();
    buildWarBodies();
    buildCatcher();
    fieldparts::attachPool(pool, *world);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    populate(ctx);
}

WarField::~WarField()
{
    world->SetContactListener(nullptr);
}

void WarField::buildArena()
{
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    auto wall = [this](float x, float y, float halfW, float halfH) {
        fieldparts::staticBox(*world, x, y, halfW, halfH, BodyCategory::Wall, mask::wall);
    };
    wall(-104.f, 0.f, 3.5f, h / 15.f);
    wall(104.f + w, 0.f, 3.5f, h / 15.f);
    // Thick top and bottom bars close the arena; their faces lie at 95 and 723 px.
    wall(w / 2.f, -5.f, toMetres(w), 3.3333333f);
    wall(w / 2.f, -100.f - h, toMetres(w), 1.f / 6.f);
    wall(w / 2.f, h + 55.f, toMetres(w), 3.3333333f);
}

void WarField::buildWarBodies()
{
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    for (int s = 0; s < seatCount; ++s) {
        // The paddles start together near the bottom and fly to their corners.
        warBodies[static_cast<std::size_t>(s)] = {false, heavyCircle(*world, w / 2.f, toPixels(0.032133333f * h), 0.7f),
                                                  21.f};
    }
    for (int e = 0; e < 4; ++e)
        warBodies[static_cast<std::size_t>(firstBumper + e)] = {false, heavyCircle(*world, bumperX[e], bumperY[e], 5.f),
                                                                150.f};
}

void WarField::buildCatcher()
{
    fieldparts::buildCatcher(*world, catcher);
}

std::array<sf::Vector2f, WarField::microbesPerSeat> WarField::clusterPoints(int seat)
{
    // Five points on a quarter circle of 100 px round the top-left corner, three
    // on one of 50 px; the other seats mirror them.
    static constexpr float baseX[microbesPerSeat] = {115.f,   107.3956f, 85.7388f, 53.3235f,
                                                     15.0796f, 65.f,      50.3694f, 15.0398f};
    static constexpr float baseY[microbesPerSeat] = {107.f,      145.25f, 177.6825f, 199.3651f,
                                                     207.f,      107.f,   142.3413f, 157.f};
    std::array<sf::Vector2f, microbesPerSeat> points{};
    for (int i = 0; i < microbesPerSeat; ++i) {
        float x = baseX[i];
        float y = baseY[i];
        if (seat == 1 || seat == 3)
            x = 1024.f - x;
        if (seat == 2 || seat == 3)
            y = 813.f - y;
        points[static_cast<std::size_t>(i)] = {x, y};
    }
    return points;
}

void WarField::populate(PlayState& ctx)
{
    for (int s = 0; s < seatCount; ++s)
        for (const sf::Vector2f& p : clusterPoints(s))
            pool.addMicrobe(100 + s, p.x, p.y, 0.f, 0.f);
    ctx.totalMicrobes = pool.spawnedTotal;
    ctx.remainingMicrobes = pool.spawnedTotal;
    ctx.remainingFraction = 1.0f;
    for (int s = 0; s < seatCount; ++s)
        ctx.warCounts[static_cast<std::size_t>(s)] = microbesPerSeat;
}

void WarField::Reset(PlayState& ctx)
{
    say("Reset!\n");
    ctx.restartRequested = false;
    ctx.throwCount = 0;
    roundOver = false;
    stepCount = 0;
    viewShake = 0;
    comboCount = 0;
    roundOverTicks = 180;
    bubbleInPlay = false;
    countdownTicks = 60;
    countdownStage = 2;
    bannerFade = 0;
    bannerSlide = -1024.f;
    scroll = 0.f;
    pool.clear();
    particles.clear();
    for (int s = 0; s < seatCount; ++s)
        warBodies[static_cast<std::size_t>(s)].out = false;
    popups.clear();
    destroyBubbles();
    resetPending = false;
    ctx.warResult = {};
    populate(ctx);
}

void WarField::pointerMoved(const PlayState& ctx, int windowX, int windowY)
{
    const std::optional<sf::Vector2i> p = fieldparts::pointerInView(ctx, windowX, windowY);
    if (!p)
        return;
    pointerX = p->x;
    pointerY = p->y;
}

int WarField::Update(PlayState& ctx, double frameSeconds)
{
    accumulator += frameSeconds;
    while (accumulator >= timeStep) {
        if (holdStep(ctx)) {
            // The held time is let go: a step never runs late in a rush.
            accumulator = timeStep;
            break;
        }
        fieldparts::snapshot(pool, bubbles);
        Logic(ctx, static_cast<float>(timeStep));
        accumulator -= timeStep;
    }
    world->ClearForces();
    alpha = accumulator / timeStep;
    fieldparts::interpolate(pool, bubbles, static_cast<float>(alpha));
    return 1;
}

int WarField::Logic(PlayState& ctx, float dt)
{
    startSequence();
    networkPhase(ctx);
    fieldparts::stepWorld(ctx, *world, particles, catcher, dt);
    ++stepCount;
    launch(ctx);
    aim(ctx);
    drivePaddles(ctx);
    upkeepBubbles(ctx);
    upkeepPopups();
    microbeLoop(ctx);
    beforeCounting(ctx);
    countAndEnd(ctx);
    upkeepView(ctx);
    afterStep(ctx);
    return 1;
}

void WarField::startSequence()
{
    if (countdownTicks > 0)
        --countdownTicks;
    if (bannerFade < 1) {
        if (countdownTicks < 1 && countdownStage > 0) {
            --countdownStage;
            countdownTicks = 60;
        }
    } else {
        --bannerFade;
    }
    if (bannerFade >= 1)
        bannerSlide *= bannerSlide >= -90.f ? 0.97087383f : 0.9302325f;
    else
        bannerSlide = -1024.f;
}

void WarField::launch(PlayState& ctx)
{
    if (countdownStage != 0 || bannerFade != 1 || bubbleInPlay)
        return;
    comboCount = 0;
    // From the middle, with no gravity in the arena.
    const float x = 0.5f * static_cast<float>(viewWidth) * metresPerPixel;
    const float y = 0.5f * static_cast<float>(viewHeight) * metresPerPixel;
    fieldparts::launchBubble(*world, bubbles, {x, y, 0.f, mask::arenaBubble, launchRadians(ctx)});
    bubbleInPlay = true;
}

void WarField::aim(PlayState& ctx)
{
    watchBubble();
    for (int s = 0; s < seatCount; ++s)
        if (!warBodies[static_cast<std::size_t>(s)].out)
            aimSeat(ctx, s);
}

void WarField::aimSeat(PlayState& ctx, int s)
{
    Seat& seat = seatsOf(ctx)[static_cast<std::size_t>(s)];
    // The lower seats look up the field, so a turn goes the other way for them.
    const float sign = s < 2 ? -1.f : 1.f;
    const int device = seat.device;
    if (device >= DeviceJoystick1 && device <= DeviceJoystick1 + 3) {
        const float axis = held.joystickX[static_cast<std::size_t>(device)];
        const float turn = (axis > 30.f || axis < -30.f) ? axis * joystickTurnRate : 0.f;
        seat.aimAngle += sign * turn;
    } else if (device == DeviceKeyboard) {
        if (held.left)
            keyboardTurnSpeed -= 15.f;
        else if (held.right)
            keyboardTurnSpeed += 15.f;
        keyboardTurnSpeed = std::fmax(-100.f, std::fmin(100.f, keyboardTurnSpeed));
        seat.aimAngle += sign * 0.001f * keyboardTurnSpeed;
        keyboardTurnSpeed *= 0.9f;
        if (keyboardTurnSpeed > -1.f && keyboardTurnSpeed < 1.f)
            keyboardTurnSpeed = 0.f;
    } else if (device == DeviceMouse) {
        seat.aimX = pointerX;
        seat.aimY = pointerY;
        return;
    } else if (device == DeviceComputer) {
        aimComputer(seat, s);
        return;
    } else {
        return;
    }
    seat.aimX = static_cast<int>(std::lround(800.f * gamemath::cos(seat.aimAngle) + seat.pivotX));
    seat.aimY = static_cast<int>(std::lround(800.f * gamemath::sin(seat.aimAngle) + seat.pivotY));
}

void WarField::watchBubble()
{
    if (bubbles.empty() || !bubbles.front().body) {
        m_bubbleSeenCount = 0;
        m_bubbleBounces = 0;
        return;
    }
    const b2Vec2 p = bubbles.front().body->GetPosition();
    const auto ring = static_cast<int>(m_bubbleSeen.size());
    const sf::Vector2f now(toPixels(p.x), toPixels(p.y));
    if (m_bubbleSeenCount >= 2) {
        // A bounce: the flight turned since the last step, and the computer
        // reads the new flight afresh.
        const sf::Vector2f last = m_bubbleSeen[static_cast<std::size_t>((m_bubbleSeenCount - 1) % ring)];
        const sf::Vector2f before = m_bubbleSeen[static_cast<std::size_t>((m_bubbleSeenCount - 2) % ring)];
        const sf::Vector2f a = last - before;
        const sf::Vector2f b = now - last;
        const float cross = a.x * b.y - a.y * b.x;
        const float dot = a.x * b.x + a.y * b.y;
        if (std::fabs(gamemath::atan2(cross, dot)) > 0.2f)
            ++m_bubbleBounces;
    }
    m_bubbleSeen[static_cast<std::size_t>(m_bubbleSeenCount % ring)] = now;
    ++m_bubbleSeenCount;
    // Keep the count small; only its place in the ring matters.
    if (m_bubbleSeenCount >= 2 * ring)
        m_bubbleSeenCount -= ring;
}

namespace {

// A number in [-1, 1] that depends only on the two integers given: the same
// on every machine and every run, and no draw from the game's random source.
float judgementError(std::uint32_t bounce, std::uint32_t seat)
{
    std::uint32_t h = bounce * 0x9E3779B1u + seat * 0x85EBCA77u + 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.f;
}

}  // namespace

void WarField::aimComputer(Seat& seat, int s)
{
    ComputerSeat& me = computerSeats[static_cast<std::size_t>(s)];
    if (me.step != stepCount - 1) {
        // A new round, or a seat the computer has just taken over: it starts
        // from where the seat was aiming.
        me.angle = quarterAngle(s, static_cast<float>(seat.aimX), static_cast<float>(seat.aimY));
    }
    me.step = stepCount;
    // While no bubble is in play the aim point stays where it is.
    if (m_bubbleSeenCount == 0)
        return;
    const int back = std::min(m_bubbleSeenCount - 1, computerReactionSteps);
    const auto ring = static_cast<int>(m_bubbleSeen.size());
    const sf::Vector2f seen = m_bubbleSeen[static_cast<std::size_t>((m_bubbleSeenCount - 1 - back) % ring)];
    // Each flight is misjudged a little, differently by each seat, and more
    // as the round wears on: a long rally tires the computer as it tires a
    // player, so no round of computer seats runs on for ever.
    const float tired = 1.f + static_cast<float>(stepCount) / static_cast<float>(computerTiringSteps);
    const float misjudged = tired * computerMisjudgement *
                            judgementError(static_cast<std::uint32_t>(m_bubbleBounces), static_cast<std::uint32_t>(s));
    const float wanted = std::clamp(quarterAngle(s, seen.x, seen.y) + misjudged, -quarterHalf, quarterHalf);
    me.angle += std::clamp(wanted - me.angle, -computerSwingPerStep, computerSwingPerStep);
    const float a = quarterMiddle[s] + me.angle;
    seat.aimX = static_cast<int>(std::lround(cornerX[s] + computerAimReach * gamemath::cos(a)));
    seat.aimY = static_cast<int>(std::lround(cornerY[s] + computerAimReach * gamemath::sin(a)));
}

std::array<Seat, 4>& WarField::seatsOf(PlayState& ctx)
{
    return ctx.seats;
}

sf::Vector2f WarField::paddleTarget(const Seat& seat, int s)
{
    const float cx = cornerX[s];
    const float cy = cornerY[s];
    const float phi = gamemath::atan2(static_cast<float>(seat.aimY) - cy, static_cast<float>(seat.aimX) - cx);
    return {cx + 0.14648438f * static_cast<float>(viewWidth) * gamemath::cos(phi),
            cy + 0.1953125f * static_cast<float>(viewHeight) * gamemath::sin(phi)};
}

void WarField::drivePaddles(PlayState& ctx)
{
    // Eliminated seats keep driving towards their last aim point.
    for (int s = 0; s < seatCount; ++s) {
        b2Body* body = warBodies[static_cast<std::size_t>(s)].body;
        if (!body || body->GetType() == b2_staticBody)
            continue;
        const sf::Vector2f target = paddleTarget(seatsOf(ctx)[static_cast<std::size_t>(s)], s);
        const b2Vec2 p = body->GetPosition();
        // Pixels of gap become metres per second: the gap closes in 1/20 s.
        const b2Vec2 v((target.x - toPixels(p.x)) * 0.6666667f, (target.y - toPixels(p.y)) * 0.6666667f);
        body->SetLinearVelocity(v);
        if (v.x != 0.f || v.y != 0.f)
            body->SetAwake(true);
    }
}

void WarField::upkeepBubbles(PlayState& ctx)
{
    const bool went = fieldparts::upkeepBubbles(ctx, *world, particles, bubbles, comboCount, [&](Bubble& b) {
        b2Body* body = b.body;
        if (b.touchedPaddle) {
            ctx.soundCues.effect(SoundEffect::Bop, bopPitch());
            b.touchedPaddle = false;
            if (comboCount > 0)
                --comboCount;
            if (catcher.timer > 0)
                viewShake = 12;
        }
        // Without gravity the bubble may run faster than in the single-player
        // field.
        fieldparts::dampBubble(*body, ctx, fastSpeed, catcher);
        keepMoving(*body);
    });
    if (went)
        bubbleInPlay = false;
}

void WarField::keepMoving(b2Body& body)
{
    // Bursting microbes soak up the bubble's speed, and walls that face each
    // other keep a bubble flying straight across or straight up and down on
    // the same line for ever. Either would hold the round without end (a
    // bubble at rest in a corner no paddle reaches, or one bouncing in a lane
    // between the paddles), so the bubble never flies slower than it was
    // launched nor closer than a few degrees to the walls' directions.
    const float leastSlant = gamemath::sin(leastBubbleSlant);
    b2Vec2 v = body.GetLinearVelocity();
    float speed = v.Length();
    if (speed < 0.01f) {
        // At rest: off towards the middle of the field.
        v.Set(512.f * metresPerPixel - body.GetPosition().x, 384.f * metresPerPixel - body.GetPosition().y);
        speed = v.Length();
        if (speed < 0.01f)
            v.Set(1.f, 1.f);
    }
    b2Vec2 d = (1.f / v.Length()) * v;
    const float target = std::max(speed, slowestBubble);
    bool changed = target != speed;
    for (float* along : {&d.x, &d.y}) {
        if (std::fabs(*along) >= leastSlant)
            continue;
        float* across = along == &d.x ? &d.y : &d.x;
        *along = std::copysign(leastSlant, *along == 0.f ? 1.f : *along);
        *across = std::copysign(std::sqrt(1.f - leastSlant * leastSlant), *across);
        changed = true;
    }
    if (!changed)
        return;
    body.SetLinearVelocity(target * d);
    body.SetAwake(true);
}

void WarField::upkeepPopups()
{
    fieldparts::agePopups(popups);
    while (!popups.empty() && popups.front().done)
        popups.pop_front();
}

void WarField::microbeLoop(PlayState& ctx)
{
    fieldparts::stepMicrobes(pool, particles, [&](std::size_t i, Microbe& m) {
        if (takeHit(ctx, i, m))
            scoreHit(ctx, m);
    });
}

void WarField::scoreHit(PlayState& ctx, Microbe& m)
{
    fieldparts::scoreHit(ctx, m, true, {particles, popups, comboCount, viewShake, catcher});
}

void WarField::countAndEnd(PlayState& ctx)
{
    ctx.warCounts.fill(0);
    for (const Microbe& m : pool.microbes)
        if (!m.dead && !m.bursting && m.type >= 100 && m.type <= 103)
            ++ctx.warCounts[static_cast<std::size_t>(m.type - 100)];
    settleCounts(ctx);
    int emptySeats = 0;
    for (int s = 0; s < seatCount; ++s) {
        if (ctx.warCounts[static_cast<std::size_t>(s)] != 0)
            continue;
        warBodies[static_cast<std::size_t>(s)].out = true;
        ++emptySeats;
    }
    if (emptySeats >= 3)
        roundOver = true;
    if (!roundOver)
        return;
    if (roundOverTicks == 180) {
        ctx.soundCues.effect(SoundEffect::Win);
        ctx.soundCues.fadeOut();
        roundDecided(ctx);
    }
    --roundOverTicks;
    scroll = scroll < 0.f ? scroll * 0.75f : 0.f;
    // Once: a frame that runs two steps must not finish the round twice.
    if (roundOverTicks == 0)
        finishRound(ctx);
}

void WarField::roundDecided(PlayState& ctx)
{
    GameState::WarResult& result = ctx.warResult;
    result.decided = true;
    result.winner = -1;
    int standing = 0;
    for (int s = 0; s < seatCount; ++s) {
        const auto seat = static_cast<std::size_t>(s);
        result.counts[seat] = ctx.warCounts[seat];
        result.names[seat] = seatName(ctx, s);
        if (ctx.warCounts[seat] > 0) {
            result.winner = s;
            ++standing;
        }
    }
    // The round ends with three seats out, so at most one stands.
    if (standing != 1)
        result.winner = -1;
}

std::string WarField::seatName(const PlayState&, int seat) const
{
    return "Player " + std::to_string(seat + 1);
}

void WarField::finishRound(PlayState& ctx)
{
    say("Level over\n");
    resetPending = true;
    bubbleInPlay = false;
    stepCount = 0;
    countdownTicks = 60;
    countdownStage = 2;
    bannerFade = 0;
    bannerSlide = -1024.f;
    destroyBubbles();
    for (Microbe& m : pool.microbes) {
        m.dead = true;
        m.bursting = false;
    }
    ctx.requestedPage = PageRoundOver;
    ctx.soundCues.menuTune();
    roundFinished(ctx);
}

void WarField::destroyBubbles()
{
    fieldparts::destroyBubbles(*world, bubbles);
    bubbleInPlay = false;
}

void WarField::upkeepView(const PlayState& ctx)
{
    fieldparts::placeView(fieldView, scroll, viewShake, ctx.viewport);
}
