// Keeps the game from drawing frames the display cannot show.
//
// With "Vsync: On" the buffer swap normally waits for the display. Where it
// does not (some drivers, virtual machines, compositors, a virtual X server),
// frames pile up far faster than the display refreshes; the pacer notices and
// then spaces the frames itself, one per refresh interval, with a sleep. Where
// the swap does wait, the pacer adds nothing, so a 144 Hz display keeps its
// 144 Hz. A still picture (a menu page where nothing moves) is drawn again
// only when input arrives or a fifth of a second has passed. A key or a
// button never waits for the next frame: it ends any wait at once, so the
// frame that answers it is drawn straight away. With "Vsync: Off" nothing
// waits at all.
//
// The game's steps keep their own fixed time; pacing only changes when the
// frames are drawn, never what the steps compute.
#pragma once

#include <cstdint>
#include <functional>

class FramePacer {
public:
    using Micros = std::int64_t;

    // Time as the pacer sees it: the game's steady clock and sleep, or a
    // pretend one in the tests.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual Micros now() = 0;
        virtual void sleep(Micros duration) = 0;
    };

    // The steady clock and sleep of the running game.
    static Clock& systemClock();

    // What is waiting in the window when the pacer looks: nothing, something
    // that changes the picture (the pointer moved), or a press the player
    // waits to see answered (a key, a button, typed text, closing the window).
    enum class Input { None, Some, Press };

    // The refresh rate assumed when the platform cannot tell it.
    static constexpr double fallbackRefreshHz = 60.0;
    // The longest a still picture stays on screen without being drawn again.
    static constexpr Micros stillRedraw = 200'000;
    // How often a wait looks at the window.
    static constexpr Micros inputSlice = 2'000;

    explicit FramePacer(Clock& clock = systemClock());

    // "Vsync: " and the display's refresh rate in Hz (0 when the platform
    // does not say). Watching starts afresh.
    void configure(bool vsync, double refreshHz);

    // Called just after a frame is shown; returns when the next frame is due.
    // stillPicture: the next frame would show the same picture unless input
    // arrives, or until `changesIn` has passed (a blinking caret), but no
    // later than stillRedraw. pollInput looks at the window (and keeps what it
    // finds for the screen).
    void frameShown(bool stillPicture, const std::function<Input()>& pollInput, Micros changesIn = stillRedraw);

    // Whether the pacer spaces the frames itself (vertical sync is asked for
    // but the swaps do not wait for the display).
    bool pacing() const { return m_pacing; }
    Micros interval() const { return m_interval; }

private:
    // Records the time since the last frame while the swaps are trusted, and
    // starts pacing once most of the recent frames came much too fast.
    void watch(Micros sinceLast);
    // Sleeps until `due`, looking at the window every slice. A press ends
    // the wait at once; other input ends it at `earliest` (no sooner).
    void waitUntil(Micros due, Micros earliest, const std::function<Input()>& pollInput);

    Clock& m_clock;
    bool m_vsync = false;
    bool m_pacing = false;
    Micros m_interval = 16'667;
    Micros m_lastShown = -1;  // when the last frame was shown; -1 before the first
    Micros m_deadline = 0;    // when the next paced frame is due
    bool m_sleptBefore = false;  // the last frame was drawn after a sleep
    std::uint32_t m_fastHistory = 0;  // one bit per recent frame: it came much too fast
    int m_watched = 0;
};
