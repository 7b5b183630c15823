// The 4:3 picture in any window, the pointer mapped back to the logical area,
// and the screen loop that hands the window from screen to screen.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include "game/GameContext.h"
#include "state/Globals.h"
#include "app/ScreenLoop.h"
#include "state/Viewport.h"
#include "game/cScreen.h"
#include "gfx/GraphicsResources.h"
#include "screens/GameScreen.h"

namespace {

// --- viewport and pointer -------------------------------------------------

TEST(Viewport, WideWindowShowsACentredColumn)
{
    const sf::FloatRect v = viewportFor(1280, 720);
    EXPECT_NEAR(v.left * 1280.f, 160.f, 0.01f);
    EXPECT_NEAR(v.width * 1280.f, 960.f, 0.01f);
    EXPECT_FLOAT_EQ(v.top, 0.f);
    EXPECT_FLOAT_EQ(v.height, 1.f);
}

TEST(Viewport, NarrowOrExactWindowIsFilledWhole)
{
    for (const sf::Vector2i size : {sf::Vector2i{800, 800}, sf::Vector2i{640, 480}, sf::Vector2i{1024, 768}}) {
        const sf::FloatRect v = viewportFor(size.x, size.y);
        EXPECT_EQ(v, sf::FloatRect(0.f, 0.f, 1.f, 1.f)) << size.x << " x " << size.y;
    }
}

struct PointerCase {
    int windowW, windowH;
    int x, y;
    int logicalX, logicalY;
};

class PointerMapping : public ::testing::TestWithParam<PointerCase> {};

// The menu, the aim and the war seats all map the pointer through this one
// function, so one table covers them all.
TEST_P(PointerMapping, LandsOnTheLogicalPoint)
{
    const PointerCase c = GetParam();
    const sf::Vector2i p = windowToView(c.x, c.y, c.windowW, c.windowH, viewportFor(c.windowW, c.windowH));
    EXPECT_EQ(p, sf::Vector2i(c.logicalX, c.logicalY))
        << c.windowW << " x " << c.windowH << " at " << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PointerMapping,
    ::testing::Values(
        // the corners of the column in a 16:9 window
        PointerCase{1280, 720, 160, 0, 0, 0}, PointerCase{1280, 720, 1119, 719, 1022, 766},
        PointerCase{1280, 720, 640, 360, 512, 384},
        // a square window stretches the picture over the whole window
        PointerCase{800, 800, 400, 400, 512, 384}, PointerCase{800, 800, 799, 799, 1022, 767},
        PointerCase{1024, 768, 1023, 767, 1023, 767},
        // 4:3 windows: the picture fills them, corner to corner
        PointerCase{1024, 768, 0, 0, 0, 0}, PointerCase{800, 600, 0, 0, 0, 0},
        PointerCase{800, 600, 799, 599, 1022, 766}, PointerCase{800, 600, 400, 300, 512, 384},
        // wider windows: the bars lie outside the picture, on either side
        PointerCase{1280, 720, 159, 0, -2, 0}, PointerCase{1280, 720, 1120, 0, 1024, 0},
        PointerCase{1280, 720, 0, 0, -171, 0}, PointerCase{1280, 720, 1279, 719, 1193, 766},
        PointerCase{1920, 1080, 240, 0, 0, 0}, PointerCase{1920, 1080, 239, 0, -1, 0},
        PointerCase{1920, 1080, 1679, 1079, 1023, 767}, PointerCase{1920, 1080, 1680, 1079, 1024, 767},
        // narrower windows: stretched, no bars
        PointerCase{1024, 1024, 0, 0, 0, 0}, PointerCase{1024, 1024, 1023, 1023, 1023, 767},
        PointerCase{1024, 1024, 512, 512, 512, 384}, PointerCase{600, 900, 599, 899, 1022, 767}));

// The first and last pixels of the picture as the window itself places it
// (its own rounding of the viewport), for windows whose bars are an odd
// number of pixels or a fraction of one: the pointer maps onto the picture
// exactly there and off it one pixel further out.
TEST(PointerMapping, MeetsThePictureWhereTheWindowDrawsIt)
{
    const sf::Vector2i sizes[] = {{1024, 768}, {800, 600}, {1280, 720}, {1281, 720}, {1366, 768},
                                  {1025, 768}, {1920, 1080}, {1283, 721}, {800, 800}, {640, 481}};
    sf::View view(sf::FloatRect(0.f, 0.f, 1024.f, 768.f));
    for (const sf::Vector2i size : sizes) {
        sf::RenderTexture window;
        ASSERT_TRUE(window.create(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)));
        const sf::FloatRect fractions = viewportFor(size.x, size.y);
        view.setViewport(fractions);
        const sf::IntRect picture = window.getViewport(view);
        EXPECT_EQ(viewportPixels(size.x, size.y, fractions), picture);
        const auto at = [&](int x, int y) { return windowToView(x, y, size.x, size.y, fractions); };
        const int right = picture.left + picture.width - 1;
        const int bottom = picture.top + picture.height - 1;
        const std::string where = std::to_string(size.x) + " x " + std::to_string(size.y);
        EXPECT_EQ(at(picture.left, picture.top), sf::Vector2i(0, 0)) << where;
        EXPECT_LT(at(picture.left - 1, 0).x, 0) << where;
        EXPECT_LE(at(right, bottom).x, 1023) << where;
        EXPECT_GE(at(right, bottom).x, 1023 - 1024 / picture.width) << where;
        EXPECT_LE(at(right, bottom).y, 767) << where;
        EXPECT_GE(at(right + 1, 0).x, 1024) << where;
        // The window's own mapping of the same pixel lands on the same logical pixel.
        for (const sf::Vector2i pixel : {sf::Vector2i(picture.left, picture.top), sf::Vector2i(right, bottom),
                                         sf::Vector2i(size.x / 2, size.y / 2)}) {
            const sf::Vector2f exact = window.mapPixelToCoords(pixel, view);
            const sf::Vector2i mapped = at(pixel.x, pixel.y);
            EXPECT_NEAR(exact.x, static_cast<float>(mapped.x) + 0.5f, 0.5f) << where;
            EXPECT_NEAR(exact.y, static_cast<float>(mapped.y) + 0.5f, 0.5f) << where;
        }
    }
}

// --- background atlas -----------------------------------------------------

TEST(BackgroundTiles, TileNineIsSecondRowSecondColumn)
{
    EXPECT_EQ(GraphicsResources::tileRect(9), sf::IntRect(32, 32, 32, 32));
    EXPECT_EQ(GraphicsResources::tileRect(0), sf::IntRect(0, 0, 32, 32));
    EXPECT_EQ(GraphicsResources::tileRect(63), sf::IntRect(224, 224, 32, 32));
}

// --- screen loop ----------------------------------------------------------

// A screen that answers a fixed list of next screens and counts its calls.
class ScriptedScreen : public cScreen {
public:
    ScriptedScreen(std::vector<int> answers, bool isGame) : m_answers(std::move(answers)), m_isGame(isGame) {}

    int Run(GraphicsResources&, GameContext&) override
    {
        const int next = runs < static_cast<int>(m_answers.size()) ? m_answers[static_cast<std::size_t>(runs)] : -1;
        ++runs;
        if (beforeAnswer)
            beforeAnswer(runs);
        return next;
    }

    // The game screens start a new round and drop the flag; title and menu do
    // nothing.
    void Reset(GameContext&) override
    {
        ++resets;
        flagAtReset.push_back(resetPending);
        if (m_isGame)
            resetPending = false;
    }

    std::function<void(int run)> beforeAnswer;
    int runs = 0;
    int resets = 0;
    std::vector<bool> flagAtReset;

private:
    std::vector<int> m_answers;
    bool m_isGame;
};

class ScreenLoop : public ::testing::Test {
protected:
    void SetUp() override { resetPending = false; }
    void TearDown() override { resetPending = false; }

    void run() { runScreenLoop({&title, &menu, &game}, gfx, ctx); }

    GameContext ctx;
    GraphicsResources gfx{1024, 768};
    ScriptedScreen title{{1}, false};
    ScriptedScreen menu{{2, 2, -1}, false};
    ScriptedScreen game{{1, 1}, true};
};

TEST_F(ScreenLoop, NegativeAnswerEndsAtOnceWithoutReset)
{
    title = ScriptedScreen{{-1}, false};
    title.beforeAnswer = [](int) { resetPending = true; };
    run();
    EXPECT_EQ(title.runs, 1);
    EXPECT_EQ(menu.runs + game.runs, 0);
    EXPECT_EQ(title.resets + menu.resets + game.resets, 0);
}

TEST_F(ScreenLoop, WithoutPendingResetScreensKeepTheirState)
{
    run();
    EXPECT_EQ(title.runs, 1);
    EXPECT_EQ(menu.runs, 3);
    EXPECT_EQ(game.runs, 2);
    EXPECT_EQ(title.resets + menu.resets + game.resets, 0);
}

TEST_F(ScreenLoop, FinishedRoundResetsTheGameWhenItIsEnteredAgain)
{
    // The first round ends: the game asks for a reset and goes to the menu.
    game.beforeAnswer = [](int run) {
        if (run == 1)
            resetPending = true;
    };
    run();
    // The menu's own Reset runs on the way in and leaves the flag alone...
    ASSERT_EQ(menu.resets, 1);
    EXPECT_TRUE(menu.flagAtReset[0]);
    // ...so the game is reset when the menu goes back to it, and only then.
    ASSERT_EQ(game.resets, 1);
    EXPECT_TRUE(game.flagAtReset[0]);
    EXPECT_FALSE(resetPending);
    EXPECT_EQ(title.resets, 0);
    EXPECT_EQ(game.runs, 2);
}

TEST_F(ScreenLoop, QuitWhileResetPendingSkipsTheReset)
{
    game = ScriptedScreen{{-1}, true};
    game.beforeAnswer = [](int) { resetPending = true; };
    run();
    EXPECT_EQ(game.resets + menu.resets + title.resets, 0);
    EXPECT_TRUE(resetPending);
}

// --- the frame-time cap ---------------------------------------------------

// The Infinite screen in a real window, noting the field's step count at every
// frame it draws. One frame stalls for half a second, as a machine busy with
// something else would; the window closes after a few more frames.
class StallingInfinite : public screen_3 {
public:
    using screen_3::screen_3;

    static constexpr int stallFrame = 3;
    static constexpr int lastFrame = 8;

    std::vector<int> stepsAtFrame;

protected:
    void drawAfterMicrobes(sf::RenderTarget&, GraphicsResources&, GameContext& ctx) override
    {
        stepsAtFrame.push_back(field.stepCount);
        const int frame = static_cast<int>(stepsAtFrame.size());
        if (frame == stallFrame)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (frame == lastFrame)
            ctx.window->close();
    }
};

TEST(FrameCap, AHalfSecondStallInTheScreensFrameRunsAtMostTwoSteps)
{
    resetPending = false;
    GameContext ctx;
    ctx.settings.autoPause = false;  // the test window may never have the focus
    sf::RenderWindow window(sf::VideoMode(1024, 768), "Frothlet", sf::Style::Titlebar);
    ctx.window = &window;
    ctx.viewport = sf::FloatRect(0.f, 0.f, 1.f, 1.f);
    GraphicsResources gfx(1024, 768);
    testing::internal::CaptureStdout();
    gfx.load(ctx.resourceDir);
    StallingInfinite game(ctx);
    game.Reset(ctx);
    const int next = game.Run(gfx, ctx);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(next, -1) << "the closed window ends the screen";
    ASSERT_EQ(game.stepsAtFrame.size(), static_cast<std::size_t>(StallingInfinite::lastFrame));
    // The frame after the stall is handed at most 0.025 s: with what the last
    // frame carried (under one step) that is two steps, never thirty.
    const std::size_t stall = StallingInfinite::stallFrame - 1;
    const int afterStall = game.stepsAtFrame[stall + 1] - game.stepsAtFrame[stall];
    EXPECT_GE(afterStall, 1) << "the stalled time counts, up to the cap";
    EXPECT_LE(afterStall, 2);
    for (std::size_t f = 1; f < game.stepsAtFrame.size(); ++f)
        EXPECT_LE(game.stepsAtFrame[f] - game.stepsAtFrame[f - 1], 2) << "frame " << f + 1;
    resetPending = false;
}

}  // namespace
