// Frame pacing on a pretend clock: the pacer spaces frames only where the
// display's vertical sync does not, keeps its hands off where it does, and a
// press never waits for its frame.
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/FramePacer.h"

namespace {

using Micros = FramePacer::Micros;
using Input = FramePacer::Input;

// Time passes only when the pacer sleeps or the pretend game draws.
class PretendClock : public FramePacer::Clock {
public:
    Micros now() override { return time; }
    void sleep(Micros duration) override
    {
        slept += duration;
        time += duration;
    }
    Micros time = 1'000'000;
    Micros slept = 0;
};

// A game that takes `drawing` to draw each frame and whose swap waits for a
// display of `displayHz` when `swapWaits` (vertical sync in effect).
struct PretendGame {
    PretendClock clock;
    FramePacer pacer{clock};
    Micros drawing = 5'000;
    bool swapWaits = false;
    double displayHz = 60.0;
    std::vector<Micros> shownAt;
    std::vector<Micros> startedAt;  // when the pacer let each next frame begin

    void frame(bool still = false, const std::function<Input()>& input = {})
    {
        clock.time += drawing;
        if (swapWaits) {
            const auto period = static_cast<Micros>(1e6 / displayHz);
            clock.time = (clock.time / period + 1) * period;
        }
        shownAt.push_back(clock.time);
        pacer.frameShown(still, input);
        startedAt.push_back(clock.time);
    }
    // Frames per second over the last n frames shown.
    double rateOfLast(int n) const
    {
        const Micros span = shownAt.back() - shownAt[shownAt.size() - static_cast<std::size_t>(n) - 1];
        return 1e6 * n / static_cast<double>(span);
    }
};

struct PaceCase {
    const char* what;
    bool vsync;
    double refreshHz;    // what the platform says (0: it does not)
    bool swapWaits;      // the display's sync takes effect
    double displayHz;    // the display's real rate
    Micros drawing;
    bool expectPacing;
    double expectRate;   // frames per second once settled
};

TEST(FramePacer, PacesOnlyWhereTheSwapDoesNotWait)
{
    const PaceCase cases[] = {
        {"vsync off stays uncapped", false, 60.0, false, 60.0, 5'000, false, 200.0},
        {"sync not in effect: paced to the display", true, 60.0, false, 60.0, 5'000, true, 60.0},
        {"sync not in effect, rate unknown: 60 Hz", true, 0.0, false, 60.0, 2'000, true, 60.0},
        {"sync not in effect on a 144 Hz desktop", true, 144.0, false, 144.0, 2'000, true, 144.0},
        {"sync in effect: no second limit", true, 60.0, true, 60.0, 5'000, false, 60.0},
        {"sync in effect at 144 Hz keeps 144 Hz", true, 144.0, true, 144.0, 3'000, false, 144.0},
        {"slower than the display: never held back", true, 60.0, false, 60.0, 25'000, false, 40.0},
    };
    for (const PaceCase& c : cases) {
        PretendGame game;
        game.pacer.configure(c.vsync, c.refreshHz);
        game.swapWaits = c.swapWaits;
        game.displayHz = c.displayHz;
        game.drawing = c.drawing;
        for (int i = 0; i < 300; ++i)
            game.frame();
        EXPECT_EQ(game.pacer.pacing(), c.expectPacing) << c.what;
        EXPECT_NEAR(game.rateOfLast(120), c.expectRate, c.expectRate * 0.01) << c.what;
        if (!c.expectPacing) {
            EXPECT_EQ(game.clock.slept, 0) << c.what;
        }
    }
}

TEST(FramePacer, KeepsTheBeatWhenFramesCostDifferently)
{
    PretendGame game;
    game.pacer.configure(true, 60.0);
    for (int i = 0; i < 60; ++i)
        game.frame();
    ASSERT_TRUE(game.pacer.pacing());
    // Frames of 2 to 14 ms: each still begins one interval after the last.
    const std::size_t first = game.startedAt.size();
    for (int i = 0; i < 120; ++i) {
        game.drawing = 2'000 + (i * 7'919) % 12'000;
        game.frame();
    }
    for (std::size_t i = first; i < game.startedAt.size(); ++i)
        EXPECT_EQ(game.startedAt[i] - game.startedAt[i - 1], game.pacer.interval()) << i;
    // One slow frame starts a new beat from where it ends instead of rushing
    // the next ones to catch up.
    game.drawing = 40'000;
    game.frame();
    game.drawing = 3'000;
    game.frame();
    game.frame();
    const std::vector<Micros>& s = game.startedAt;
    const std::size_t n = s.size();
    EXPECT_EQ(s[n - 3] - s[n - 4], 40'000);
    EXPECT_EQ(s[n - 2] - s[n - 3], game.pacer.interval());
    EXPECT_EQ(s[n - 1] - s[n - 2], game.pacer.interval());
}

TEST(FramePacer, APressEndsTheWaitAtOnce)
{
    for (const bool still : {false, true}) {
        PretendGame game;
        game.pacer.configure(true, 60.0);
        for (int i = 0; i < 60; ++i)
            game.frame(still);
        // The click arrives 3 ms into the wait: the next frame starts then,
        // within one look at the window, not at the beat or the still redraw.
        const Micros waitFrom = game.clock.time + game.drawing;
        const Micros clickAt = waitFrom + 3'000;
        game.frame(still, [&] { return game.clock.time >= clickAt ? Input::Press : Input::None; });
        EXPECT_GE(game.clock.time, clickAt) << still;
        EXPECT_LE(game.clock.time, clickAt + FramePacer::inputSlice) << still;
    }
}

TEST(FramePacer, AStillPictureIsRedrawnSeldomButFollowsThePointer)
{
    for (const bool syncWorks : {false, true}) {
        PretendGame game;
        game.pacer.configure(true, 60.0);
        game.swapWaits = syncWorks;
        for (int i = 0; i < 60; ++i)
            game.frame();
        // Nothing happens: a few frames a second.
        for (int i = 0; i < 20; ++i)
            game.frame(true, [] { return Input::None; });
        const double stillRate = 1e6 / static_cast<double>(FramePacer::stillRedraw);
        EXPECT_LE(game.rateOfLast(10), stillRate) << syncWorks;
        EXPECT_GE(game.rateOfLast(10), 0.9 * stillRate) << syncWorks;
        // The pointer moves all the time: drawn again, but never faster than the display.
        for (int i = 0; i < 120; ++i)
            game.frame(true, [] { return Input::Some; });
        EXPECT_NEAR(game.rateOfLast(60), 60.0, 0.6) << syncWorks;
        // Frames after sleeps never make working sync look broken.
        EXPECT_EQ(game.pacer.pacing(), !syncWorks);
    }
}

TEST(FramePacer, AStillPictureThatBlinksIsRedrawnForEachBlink)
{
    // A caret that turns every 120 ms: a frame for each turn, not one a
    // display interval nor one a still redraw.
    for (const bool syncWorks : {false, true}) {
        PretendGame game;
        game.pacer.configure(true, 60.0);
        game.swapWaits = syncWorks;
        for (int i = 0; i < 60; ++i)
            game.frame();
        constexpr Micros blink = 120'000;
        for (int i = 0; i < 20; ++i) {
            const Micros toTurn = blink - game.clock.time % blink;
            game.clock.time += game.drawing;
            game.shownAt.push_back(game.clock.time);
            game.pacer.frameShown(true, [] { return Input::None; }, toTurn - game.drawing);
        }
        EXPECT_NEAR(game.rateOfLast(10), 1e6 / static_cast<double>(blink), 0.5) << syncWorks;
    }
}

TEST(FramePacer, TurningVsyncOffOrOnStartsAfresh)
{
    PretendGame game;
    game.pacer.configure(true, 60.0);
    for (int i = 0; i < 60; ++i)
        game.frame();
    ASSERT_TRUE(game.pacer.pacing());
    game.pacer.configure(false, 60.0);
    const Micros slept = game.clock.slept;
    for (int i = 0; i < 60; ++i)
        game.frame(true);
    EXPECT_FALSE(game.pacer.pacing());
    EXPECT_EQ(game.clock.slept, slept);
    EXPECT_NEAR(game.rateOfLast(30), 200.0, 1.0);
    // On again with a display whose sync now works: left alone.
    game.pacer.configure(true, 60.0);
    game.swapWaits = true;
    for (int i = 0; i < 60; ++i)
        game.frame();
    EXPECT_FALSE(game.pacer.pacing());
    EXPECT_EQ(game.clock.slept, slept);
}

}  // namespace
