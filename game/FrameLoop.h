// The frame loop every playing screen shares: window events, the fixed steps
// owed for the frame's time, then the picture.
#pragma once

#include <functional>

#include <SFML/System/Clock.hpp>

namespace sf {
class Event;
class RenderWindow;
}  // namespace sf

struct GameContext;

// The time since the last frame, restarting the clock, capped at 0.025 s so
// that one slow frame runs at most two fixed steps.
inline double cappedFrameSeconds(sf::Clock& frameClock)
{
    const double elapsed = frameClock.restart().asSeconds();
    return elapsed < 0.025 ? elapsed : 0.025;
}

// Answered by a screen's parts instead of a screen number: stay on it.
constexpr int keepRunning = -100;

// What a playing screen does with each frame: every window event (which may
// answer a screen to leave for), the fixed steps owed for the frame's time
// (which may answer one too), then the picture.
struct FrameParts {
    std::function<int(const sf::Event&)> event;
    std::function<int(double frameSeconds)> advance;
    std::function<void()> present;
};

// The frame loop the playing screens share: present draws the picture, the
// context shows it and paces the frames. Answers the first screen number a
// part gives, or -1 once the window is closed.
int playFrames(GameContext& ctx, sf::Clock& frameClock, const FrameParts& parts);
