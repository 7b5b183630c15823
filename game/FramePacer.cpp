#include "game/FramePacer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

namespace {

// How many recent frames decide, and how many of them must have come in less
// than three quarters of the refresh interval: a swap that waits for the
// display never does that in a row, one that does not wait nearly always.
constexpr int watchedFrames = 24;
constexpr int fastFramesToPace = 18;
constexpr std::uint32_t watchedMask = (1u << watchedFrames) - 1u;

class SystemClock : public FramePacer::Clock {
public:
    FramePacer::Micros now() override { return m_clock.getElapsedTime().asMicroseconds(); }
    // sf::sleep asks Windows for its finest timer while it sleeps.
    void sleep(FramePacer::Micros duration) override { sf::sleep(sf::microseconds(duration)); }

private:
    sf::Clock m_clock;
};

}  // namespace

FramePacer::Clock& FramePacer::systemClock()
{
    static SystemClock clock;
    return clock;
}

FramePacer::FramePacer(Clock& clock) : m_clock(clock)
{
}

void FramePacer::configure(bool vsync, double refreshHz)
{
    m_vsync = vsync;
    m_pacing = false;
    const double hz = std::isfinite(refreshHz) && refreshHz >= 1.0 ? refreshHz : fallbackRefreshHz;
    m_interval = static_cast<Micros>(std::llround(1e6 / hz));
    m_lastShown = -1;
    m_fastHistory = 0;
    m_watched = 0;
    m_sleptBefore = false;
}

void FramePacer::watch(Micros sinceLast)
{
    const bool fast = sinceLast * 4 < m_interval * 3;
    m_fastHistory = ((m_fastHistory << 1) | (fast ? 1u : 0u)) & watchedMask;
    m_watched = std::min(m_watched + 1, watchedFrames);
    if (m_watched == watchedFrames && std::popcount(m_fastHistory) >= fastFramesToPace)
        m_pacing = true;
}

void FramePacer::frameShown(bool stillPicture, const std::function<Input()>& pollInput, Micros changesIn)
{
    if (!m_vsync)
        return;
    const Micros shown = m_clock.now();
    // Only a frame drawn straight after the last one tells how long the swap
    // waits: after a sleep the swap may meet the display at any moment.
    if (!m_pacing && m_lastShown >= 0 && !m_sleptBefore) {
        watch(shown - m_lastShown);
        if (m_pacing)
            m_deadline = shown;
    }

    Micros due = shown;
    if (m_pacing) {
        // Keep the beat: a frame that woke a little late makes the next
        // sleep shorter. One that came later than its time starts a new beat.
        m_deadline += m_interval;
        if (m_deadline <= shown)
            m_deadline = shown;
        due = m_deadline;
    }
    if (stillPicture)
        waitUntil(std::max(due, shown + std::clamp<Micros>(changesIn, 0, stillRedraw)), due, pollInput);
    else
        waitUntil(due, due, pollInput);
    const Micros woke = m_clock.now();
    m_sleptBefore = woke > shown;
    // A press that woke the frame early starts the beat afresh from it.
    if (m_pacing && woke < m_deadline)
        m_deadline = woke;
    m_lastShown = woke;
}

void FramePacer::waitUntil(Micros due, Micros earliest, const std::function<Input()>& pollInput)
{
    for (Micros now = m_clock.now(); now < due; now = m_clock.now()) {
        const Input input = pollInput ? pollInput() : Input::None;
        if (input == Input::Press)
            return;
        if (input == Input::Some)
            due = std::min(due, std::max(earliest, now));
        if (now >= due)
            return;
        m_clock.sleep(std::min(due - now, inputSlice));
    }
}
