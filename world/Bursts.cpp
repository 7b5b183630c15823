/*
 * Runs each microbe's own step in the Box2D world. hitMicrobe takes hit points, and at zero it
 * switches every fixture to the burst filter and marks the microbe bursting. microbeStep counts
 * down the shield, damps fast bodies and, while the microbe bursts, flashes it and burns its fuse;
 * once the fuse is out, each step grows its fixture until the burst radius is reached and it dies.
 * Wandering microbes get a random kick every wanderPeriod steps. spawnChildren adds microbes with
 * random starting speeds.
 */
#include "world/Bursts.h"

#include <cmath>

#include <box2d/box2d.h>

#include "world/Fixtures.h"
#include "world/GameMath.h"
#include "world/Microbe.h"
#include "world/MicrobePool.h"
#include "world/Random.h"
#include "world/Units.h"

namespace {

void setFilterOnAll(b2Body* body, unsigned short category, unsigned short maskBits)
{
    // Every fixture gets the same filter, and with group index 0 only category and mask decide
    // what it collides with.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter;
        filter.categoryBits = category;
        filter.maskBits = maskBits;
        filter.groupIndex = 0;
        f->SetFilterData(filter);
    }
}

void destroyFixtures(b2Body* body)
{
    // The next fixture is fetched before DestroyFixture frees the current one.
    b2Fixture* f = body->GetFixtureList();
    while (f) {
        b2Fixture* next = f->GetNext();
        body->DestroyFixture(f);
        f = next;
    }
}

void attachGrowthFixture(Microbe& m)
{
    // The radius is in pixels: the fixture is two pixels wider, converted to metres.
    attachCircle(m.body, {(m.radius + 2.f) / pixelsPerMetre, 0.f, 1.0f, 5.0f, BodyCategory::Burst, mask::burstGrowth});
}

void flash(Microbe& m)
{
    // The counter cycles through 1..14 and then 0. The colour is saved at 0, shown white for k
    // 0..6 and restored for k 7..14, so seven of every fifteen steps flash.
    m.blinkCounter += 1;
    const int k = m.blinkCounter % 15;
    if (k == 0)
        m.savedColor = m.color;
    if (k <= 6)
        m.color = sf::Color(252, 252, 252, 255);
    else
        m.color = m.savedColor;
}

void burnFuse(Microbe& m)
{
    b2Body* body = m.body;
    body->SetLinearDamping(2.0f);
    if (m.movesWhileFused) {
        const float r1 = static_cast<float>(randomInt(100));
        const float r2 = static_cast<float>(randomInt(100));
        // Each axis gets 0.03 times a draw minus 1.5: a draw of 0 gives -1.5 and a draw of 50
        // gives 0.
        body->ApplyLinearImpulse(b2Vec2(0.03f * r1 - 1.5f, 0.03f * r2 - 1.5f), body->GetPosition(), true);
    }
    m.fuse -= 1;
    // Once the fuse runs out, the following bursting steps take the grow branch instead.
    if (m.fuse <= 0) {
        m.hasFuse = false;
        m.keepsMoving = false;
        if (body->GetType() != b2_staticBody)
            body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    }
}

// Pulls every living microbe toward the burst, or pushes it away. The burst
// itself is among them: its own offset is (0, 0), so it is nudged to the
// right either way. Each difference is taken in its own order (never as a
// negated one), because atan2 of -0 and -0 would point left instead.
void pushNeighbours(const Microbe& m, MicrobePool& pool)
{
    const b2Vec2 here = m.body->GetPosition();
    for (Microbe& other : pool.microbes) {
        // Only living dynamic bodies are pushed; static and kinematic ones are left where they
        // are.
        if (other.dead || !other.body || other.body->GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 there = other.body->GetPosition();
        const b2Vec2 from = m.attracts ? there : here;
        const b2Vec2 to = m.attracts ? here : there;
        const float d = gamemath::atan2((to.y - from.y) * pixelsPerMetre, (to.x - from.x) * pixelsPerMetre);
        other.body->ApplyLinearImpulse(b2Vec2(0.05f * gamemath::cos(d), 0.05f * gamemath::sin(d)), there, true);
    }
}

void grow(Microbe& m, MicrobePool& pool)
{
    if (m.attracts || m.repels)
        pushNeighbours(m, pool);
    m.radius += m.burstGrowth;
    // The circle is rebuilt at the new radius on every step, because a fixture's shape is replaced
    // here rather than resized.
    destroyFixtures(m.body);
    attachGrowthFixture(m);
    // With radius 10, growth 3 and burst radius 20, the radius runs 13, 16, 19, 22, and the
    // microbe dies on the fourth grow step with no fixtures left.
    if (m.radius >= m.burstRadius) {
        m.bursting = false;
        m.dead = true;
        destroyFixtures(m.body);
    }
}

void wander(Microbe& m)
{
    m.wanderCount += 1;
    // A period of 0 turns wandering off; otherwise the kick comes on every period-th step.
    if (m.wanderPeriod == 0 || m.wanderCount % m.wanderPeriod != 0)
        return;
    const float r1 = static_cast<float>(randomInt(100));
    const float r2 = static_cast<float>(randomInt(100));
    // Both draws are taken before this check, so the number of draws does not depend on the body
    // type.
    if (m.body->GetType() != b2_dynamicBody)
        return;
    // Each axis gets its offset plus base, plus up to about one whole wanderScale as the draw runs
    // from 0 toward 100.
    const b2Vec2 kick(m.wanderOffsetX + m.wanderBase + m.wanderScale * 0.01f * r1,
                      m.wanderOffsetY + m.wanderBase + m.wanderScale * 0.01f * r2);
    m.body->ApplyLinearImpulse(kick, m.body->GetPosition(), true);
}

}  // namespace

void hitMicrobe(Microbe& m, int amount)
{
    if (m.dead || m.shielded || m.ownedByOther)
        return;
    m.hitPoints -= amount;
    // Any hit that leaves fewer than 1 point bursts the microbe; the points are held at 0.
    if (m.hitPoints < 1) {
        if (m.body)
            setFilterOnAll(m.body, BodyCategory::Burst, mask::burstHit);
        m.hitPoints = 0;
        m.bursting = true;
    }
}

void microbeStep(Microbe& m, MicrobePool& pool)
{
    if (!m.body)
        return;
    if (m.shielded) {
        m.shieldSteps -= 1;
        if (m.shieldSteps <= 0)
            m.shielded = false;
    }
    const b2Vec2 v = m.body->GetLinearVelocity();
    // Squared speed above 44 brakes hard: a velocity of (6, 4) gives 52 and damping 3, while (6,
    // 2) gives 40 and no damping.
    m.body->SetLinearDamping(v.x * v.x + v.y * v.y > 44.f ? 3.0f : 0.f);

    if (m.bursting) {
        flash(m);
        // A bursting microbe is held still unless it keeps moving or moves while fused.
        if (!m.keepsMoving && !m.movesWhileFused && m.body->GetType() != b2_staticBody)
            m.body->SetLinearVelocity(b2Vec2(0.f, 0.f));
        if (m.hasFuse)
            burnFuse(m);
        else
            grow(m, pool);
    }
    // Checked after grow, so a microbe that died this step gets no wander kick.
    if (!m.dead && m.wanders)
        wander(m);
}

void spawnChildren(MicrobePool& pool, int type, int count, float x, float y)
{
    for (int i = 0; i < count; ++i) {
        // A raw draw of 0 gives -4 and the largest 32-bit value gives 4, so each child starts with
        // a velocity of -4..4 on each axis.
        const float u1 = static_cast<float>(static_cast<double>(randomRaw()) * 8.0 / 4294967295.0 - 4.0);
        const float u2 = static_cast<float>(static_cast<double>(randomRaw()) * 8.0 / 4294967295.0 - 4.0);
        pool.addMicrobe(type, x, y, u1, u2);
    }
}
