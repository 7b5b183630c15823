/*
 * Builds and steps the pieces that every field shares, on top of a Box2D world. makeWorld,
 * staticBox, launchBubble and buildCatcher create bodies, some with user data that points back at
 * their game record. scoreHit, stepMicrobes, upkeepBubbles and dropIfGone carry one fixed step's
 * gameplay, calling back into the field for its own part. snapshot runs before each fixed step and
 * interpolate after the frame's steps, blending each body's last two poses for drawing.
 */
#include "world/FieldParts.h"

#include <cmath>
#include <cstdlib>

#include <box2d/box2d.h>
#include <SFML/Graphics/View.hpp>

#include "world/PlayState.h"
#include "state/Globals.h"
#include "state/Viewport.h"
#include "world/Bursts.h"
#include "world/Effects.h"
#include "world/Fixtures.h"
#include "world/GameMath.h"
#include "world/MicrobePool.h"
#include "world/Particles.h"
#include "world/Units.h"

namespace fieldparts {

std::unique_ptr<b2World> makeWorld(b2ContactListener& listener)
{
    // Positive y points down the screen, so this gravity pulls bodies downwards.
    auto world = std::make_unique<b2World>(b2Vec2(0.f, 10.f));
    world->SetAllowSleeping(true);
    // Forces then last across several Step calls; GameField::Update clears them once, after all
    // the fixed steps of a frame.
    world->SetAutoClearForces(false);
    world->SetContactListener(&listener);
    return world;
}

void attachPool(MicrobePool& pool, b2World& world)
{
    pool.world = &world;
    pool.fieldWidth = viewWidth;
    pool.fieldHeight = viewHeight;
}

b2Body* staticBox(b2World& world, float xPixels, float yPixels, float halfW, float halfH,
                  unsigned short category, unsigned short maskBits)
{
    b2BodyDef def;
    // The position is given in pixels and converted here, while the half-extents are already in
    // metres.
    def.position.Set(xPixels * metresPerPixel, yPixels * metresPerPixel);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(halfW, halfH);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0.001f;
    fixture.restitution = 0.f;
    fixture.density = 0.f;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = maskBits;
    body->CreateFixture(&fixture);
    return body;
}

Bubble& launchBubble(b2World& world, std::deque<Bubble>& bubbles, const BubbleLaunch& launch)
{
    Bubble record;
    record.radius = 10.0f;
    record.power = 100;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Bullet mode gives the fast bubble continuous collision, so it does not pass through thin
    // bodies.
    def.bullet = true;
    def.allowSleep = true;
    def.awake = true;
    def.gravityScale = launch.gravityScale;
    def.position.Set(launch.xMetres, launch.yMetres);
    b2Body* body = world.CreateBody(&def);
    record.body = body;
    // Previous and current start at the launch point, so the first interpolated frame draws the
    // bubble where it left.
    record.previous = {def.position.x, def.position.y, 0.f};
    record.current = record.previous;
    attachCircle(body, {toMetres(record.radius), 0.1f, 1.0f, 0.85f, BodyCategory::Bubble, launch.meets});

    const float a = launch.radians;
    // 10 × 0.0033333336 × 135 makes an impulse of about 4.5, applied along the aim; at 0 radians
    // that is (4.5, 0).
    const float strength = record.radius * 0.0033333336f * 135.f;
    body->ApplyLinearImpulse(b2Vec2(strength * gamemath::cos(a), strength * gamemath::sin(a)), body->GetPosition(), true);

    bubbles.push_back(record);
    // Pushing onto the back of a deque keeps references to the earlier elements valid, so the
    // pointers already stored in other bubbles' bodies still reach their records.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&bubbles.back());
    return bubbles.back();
}

void buildCatcher(b2World& world, Catcher& catcher)
{
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    b2BodyDef def;
    def.gravityScale = 0.f;
    // The centre lies at 10 − viewHeight pixels, about a view height above the view; the
    // half-width of one view width in metres spans twice the view.
    def.position.Set(w / 2.f * metresPerPixel, (10.f - h) * metresPerPixel);
    catcher.body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(toMetres(w), 0.0015000001f * h);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    fixture.filter.categoryBits = BodyCategory::Burst;
    fixture.filter.maskBits = mask::catcher;
    catcher.body->CreateFixture(&fixture);
    // The body's user data leads back to the Catcher record.
    catcher.body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&catcher);
}

float bopPitch(int r)
{
    // 1 div r is 1 only for r = 1; r = 0 has no value and takes the common pitch.
    if (r == 0)
        return 1.3f;
    // With r = 1, 1 / 1 % 100 is 1 and the pitch is 0.8 + 0.5 × 2 = 1.8; any r above 1 gives 1 / r
    // = 0 and a pitch of 1.3.
    return 0.8f + 0.5f * static_cast<float>(1 + ((1 / r) % 100));
}

void scoreHit(PlayState& ctx, Microbe& m, bool raisesCombo, const HitScoring& field)
{
    // Types of 1000 and above are left out of the remaining count and fraction.
    if (m.type < 1000) {
        ctx.remainingMicrobes -= 1;
        // With 20 in total and 5 left the fraction is 0.25; with a total of zero it is 0, which is
        // within every clear threshold.
        ctx.remainingFraction = ctx.totalMicrobes > 0
                                    ? static_cast<float>(ctx.remainingMicrobes) / static_cast<float>(ctx.totalMicrobes)
                                    : 0.f;
    }
    const b2Vec2 p = m.body->GetPosition();
    effects::burst(field.particles, toPixels(p.x), toPixels(p.y), m.color);
    // Only a bubble's hit on a microbe worth points, which the mode lets count, raises the combo;
    // while the catcher timer runs it also shakes the view for 12 steps.
    if (m.hitBy == HitByBubble && m.points > 0 && raisesCombo) {
        ++field.comboCount;
        if (field.catcher.timer > 0)
            field.viewShake = 12;
    }
    // rand() is drawn on every hit, whether or not the microbe is marked and the bop plays.
    const float pitch = bopPitch(std::rand());
    if (!m.marked)
        ctx.soundCues.effect(SoundEffect::Bop, pitch);
    // A combo below 2 scores the plain points; a combo of 3 on a 5-point microbe scores 3 × 5 × 10
    // = 150.
    const int gained = field.comboCount < 2 ? m.points : field.comboCount * m.points * 10;
    ctx.score += gained;
    // Clearing the hit keeps later steps from scoring it again.
    m.hitBy = NotHit;
    if (m.points > 0) {
        ScorePopup popup;
        popup.value = gained;
        popup.x = toPixels(p.x);
        popup.y = toPixels(p.y) - 5.f;
        field.popups.push_back(popup);
    }
}

void dampBubble(b2Body& body, const PlayState& ctx, float fastSpeed, const Catcher& catcher)
{
    const float speed = body.GetLinearVelocity().Length();
    if (speed > fastSpeed)
        body.SetLinearDamping(ctx.fastDamping);
    else if (speed <= 25.f || catcher.timer != 0)
        body.SetLinearDamping(0.f);
    else
        body.SetLinearDamping(ctx.cruiseDamping);
}

void microbeEffects(ParticleSystem& particles, const Microbe& m)
{
    const b2Vec2 p = m.body->GetPosition();
    // Only a live, ambient microbe that is not bursting shimmers.
    if (!m.bursting && !m.dead && m.ambient)
        effects::idleShimmer(particles, toPixels(p.x), toPixels(p.y), m.color);
    // The rings fire on the step whose blink counter equals 15 (repel) or 5 (attract).
    if (m.repels && m.bursting && m.blinkCounter == 15)
        effects::repelRing(particles, toPixels(p.x), toPixels(p.y));
    if (m.attracts && m.bursting && m.blinkCounter == 5)
        effects::attractRing(particles, toPixels(p.x), toPixels(p.y));
}

Microbe& advanceMicrobe(MicrobePool& pool, std::size_t i)
{
    Microbe& m = pool.at(i);
    microbeStep(m, pool);
    if (m.bursting && m.spawnsChildren) {
        const b2Vec2 at = m.body->GetPosition();
        // The flag is cleared before spawning, so the children are released once.
        m.spawnsChildren = false;
        spawnChildren(pool, m.childType, m.childCount, toPixels(at.x), toPixels(at.y));
    }
    // The record is fetched again, since spawnChildren may grow the pool and move its records.
    Microbe& same = pool.at(i);
    if (same.dead)
        same.body->SetLinearDamping(10.f);
    return same;
}

int stepMicrobes(MicrobePool& pool, ParticleSystem& particles,
                 const std::function<void(std::size_t, Microbe&)>& hit)
{
    int bursting = 0;
    // size() is read again on each pass, so children appended during the loop are visited in the
    // same pass.
    for (std::size_t i = 0; i < pool.size(); ++i) {
        Microbe& m = pool.at(i);
        if (!m.body)
            continue;
        microbeEffects(particles, m);
        if (m.hitBy != NotHit)
            hit(i, m);
        if (advanceMicrobe(pool, i).bursting)
            ++bursting;
    }
    return bursting;
}

bool upkeepBubbles(PlayState& ctx, b2World& world, ParticleSystem& particles, std::deque<Bubble>& bubbles,
                   std::int32_t& comboCount, const std::function<void(Bubble&)>& own)
{
    bool went = false;
    // i moves on only when the bubble stays; an erase brings the next bubble down to index i.
    for (std::size_t i = 0; i < bubbles.size();) {
        own(bubbles[i]);
        // The reference is taken after own(), which may have changed the bubble.
        const Bubble& b = bubbles[i];
        const float x = toPixels(b.current.x);
        const float y = toPixels(b.current.y);
        if (comboCount > 0 && b.trailOn)
            effects::comboTrail(particles, x, y, comboCount, ctx.comboTrail, b.hitColor);
        if (dropIfGone(ctx, world, particles, bubbles, i, x, y)) {
            went = true;
            // Any bubble that goes ends the running combo.
            comboCount = 0;
        } else {
            ++i;
        }
    }
    return went;
}

void agePopups(std::deque<ScorePopup>& popups)
{
    for (ScorePopup& p : popups)
        p.age();
}

std::optional<sf::Vector2i> pointerInView(const PlayState& ctx, int windowX, int windowY)
{
    // A window size of zero means it is not known yet, so no view point is given.
    if (ctx.settings.windowWidth <= 0 || ctx.settings.windowHeight <= 0)
        return std::nullopt;
    return windowToView(windowX, windowY, ctx.settings.windowWidth, ctx.settings.windowHeight, ctx.viewport);
}

void stepWorld(PlayState& ctx, b2World& world, ParticleSystem& particles, Catcher& catcher, float dt)
{
    world.Step(dt, ctx.settings.velocityIterations, ctx.settings.positionIterations);
    // The flag is set before the update; the effects draw from the random source only while it is
    // on.
    particles.enabled = ctx.settings.particles;
    particles.update();
    ctx.soundCues.musicStep();
    if (catcher.timer > 0)
        --catcher.timer;
}

bool dropIfGone(PlayState& ctx, b2World& world, ParticleSystem& particles, std::deque<Bubble>& bubbles,
                std::size_t i, float x, float y)
{
    Bubble& b = bubbles[i];
    // y is in pixels: a bubble goes once it is more than viewHeight − 0.039 down, or once it is
    // finished, wherever it is.
    if (y <= static_cast<float>(viewHeight) - 0.0390625f && !b.finished)
        return false;
    // Only a bubble that still shows its trail splashes and plays the lose sound.
    if (b.trailOn) {
        effects::splash(particles, x, y);
        ctx.soundCues.effect(SoundEffect::Lose);
    }
    b.finished = true;
    // The body is destroyed before its record is erased, since the record holds the only pointer
    // to it.
    world.DestroyBody(b.body);
    bubbles.erase(bubbles.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

void placeView(sf::View& view, float scroll, std::int32_t& viewShake, const sf::FloatRect& viewport)
{
    // The view is reset to the logical area each step, so neither the scroll nor the shake adds up
    // from one step to the next.
    view.reset(sf::FloatRect(0.f, 0.f, static_cast<float>(viewWidth), static_cast<float>(viewHeight)));
    view.move(0.f, scroll);
    if (viewShake > 0) {
        const float k = static_cast<float>(viewShake);
        // a and b lie in 1..100, so each offset lies between −0.49k and 0.5k; at k = 12 that is
        // −5.88 to 6 pixels.
        const float a = static_cast<float>(std::rand() % 100 + 1);
        const float b = static_cast<float>(std::rand() % 100 + 1);
        view.move((a * 0.01f - 0.5f) * k, (b * 0.01f - 0.5f) * k);
        --viewShake;
    }
    view.setViewport(viewport);
}

void destroyBubbles(b2World& world, std::deque<Bubble>& bubbles)
{
    for (Bubble& b : bubbles) {
        b.finished = true;
        // Bodies already gone are null and are skipped.
        if (b.body)
            world.DestroyBody(b.body);
        b.body = nullptr;
    }
    bubbles.clear();
}

void snapshot(MicrobePool& pool, std::deque<Bubble>& bubbles)
{
    pool.snapPositions();
    for (Bubble& b : bubbles) {
        const b2Vec2 p = b.body->GetPosition();
        b.previous = {p.x, p.y, b.body->GetAngle()};
        b.current = b.previous;
    }
}

void interpolate(MicrobePool& pool, std::deque<Bubble>& bubbles, float alpha, bool followY)
{
    auto between = [alpha, followY](Pose& previous, Pose& current, b2Body* body) {
        if (!body)
            return;
        const b2Vec2 p = body->GetPosition();
        // x always blends; while followY is false, y keeps its snapshot value.
        current.x = (1.f - alpha) * previous.x + alpha * p.x;
        if (followY)
            current.y = (1.f - alpha) * previous.y + alpha * p.y;
    };
    for (Microbe& m : pool.microbes)
        between(m.previous, m.current, m.body);
    for (Bubble& b : bubbles) {
        between(b.previous, b.current, b.body);
        // The glide offsets are added on top of the blended pose.
        b.current.x += b.glideX;
        if (followY)
            b.current.y += b.glideY;
    }
}

}  // namespace fieldparts
