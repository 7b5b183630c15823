/*
 * Runs a particle effect in fixed-size arrays. Emitters queued by emit() each spawn a random batch
 * of particles on every update() until their step budget runs out. Each particle moves by its
 * velocity plus a constant fall and slows by its drag factor until its life reaches zero. Both
 * pools are plain arrays with a live count, and dead entries are removed by moving the last live
 * one into their slot, so order is not kept.
 */
#include "world/Particles.h"

#include <cmath>

#include "world/GameMath.h"
#include "world/Random.h"

void ParticleSystem::emit(const Emitter& emitter)
{
    // When effects are switched off the emitter is dropped here, so no particles ever come from
    // it.
    if (!enabled)
        return;
    m_emitters[static_cast<std::size_t>(m_emitterCount)] = emitter;
    ++m_emitterCount;
    // At capacity the count falls back to two below it, so later emitters overwrite the last slots
    // instead of writing past the array.
    if (m_emitterCount >= maxEmitters)
        m_emitterCount = maxEmitters - 2;
}

void ParticleSystem::addParticle(const Particle& particle)
{
    m_particles[static_cast<std::size_t>(m_particleCount)] = particle;
    ++m_particleCount;
    // Same cap as for emitters: once full, new particles keep replacing the last two slots.
    if (m_particleCount > maxParticles - 1)
        m_particleCount = maxParticles - 2;
}

void ParticleSystem::spawnFrom(Emitter& e)
{
    const int n = randomRange(e.countMin, e.countMax);
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.x = e.x + static_cast<float>(randomRange(e.offsetXMin, e.offsetXMax));
        p.y = e.y + static_cast<float>(randomRange(e.offsetYMin, e.offsetYMax));
        p.size = static_cast<float>(randomRange(e.sizeMin, e.sizeMax));
        // The angle is written back to the emitter, so each particle of the batch gets its own
        // direction and the emitter keeps the last one drawn.
        if (e.randomAngle)
            e.angle = static_cast<float>(randomReal() * 6.2832);
        if (e.randomSpeed) {
            // Each axis takes its own share of the speed, so the direction bends as well as the
            // speed: speed 4 at angle 0 with k1 50 gives vx 2.
            const int k1 = randomRange(e.speedMinPercent, 100);
            const int k2 = randomRange(e.speedMinPercent, 100);
            p.vx = gamemath::cos(e.angle) * 0.01f * e.speed * static_cast<float>(k1);
            p.vy = gamemath::sin(e.angle) * 0.01f * e.speed * static_cast<float>(k2);
        } else {
            p.vx = e.speed * gamemath::cos(e.angle);
            p.vy = e.speed * gamemath::sin(e.angle);
        }
        p.life = randomRange(e.lifeMin, e.lifeMax);
        p.maxLife = p.life + 1;
        p.fall = e.fall;
        p.drag = e.drag;
        p.color = e.color;
        addParticle(p);
    }
}

void ParticleSystem::update()
{
    for (int i = 0; i < m_emitterCount; ++i) {
        Emitter& e = m_emitters[static_cast<std::size_t>(i)];
        // An emitter with emitSteps 3 spawns on three updates and is removed on the fourth.
        if (e.emitSteps < 1) {
            e.dead = true;
            continue;
        }
        e.emitSteps -= 1;
        spawnFrom(e);
    }
    // Particles spawned by the emitters above are already counted, so they move on the same update
    // that makes them.
    for (int i = 0; i < m_particleCount; ++i) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        if (p.life < 1) {
            p.dead = true;
            continue;
        }
        p.life -= 1;
        p.x += p.vx;
        p.y += p.vy + p.fall;
        p.vx *= p.drag;
        p.vy *= p.drag;
    }
    // The entry moved into slot i is checked before i moves on, because i only advances past live
    // entries.
    for (int i = 0; i < m_emitterCount;) {
        if (m_emitters[static_cast<std::size_t>(i)].dead) {
            m_emitters[static_cast<std::size_t>(i)] = m_emitters[static_cast<std::size_t>(m_emitterCount - 1)];
            --m_emitterCount;
        } else {
            ++i;
        }
    }
    for (int i = 0; i < m_particleCount;) {
        if (m_particles[static_cast<std::size_t>(i)].dead) {
            m_particles[static_cast<std::size_t>(i)] = m_particles[static_cast<std::size_t>(m_particleCount - 1)];
            --m_particleCount;
        } else {
            ++i;
        }
    }
}

void ParticleSystem::clear()
{
    m_particleCount = 0;
    m_emitterCount = 0;
}
