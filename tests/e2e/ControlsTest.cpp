// A keyboard player remaps the throw to Space on the "Controls" page: the
// page warns while Space still pauses too, the warning goes once pause has a
// key of its own, and after a restart Space throws and Control does not.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Flows.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

const sf::Color warning(255, 150, 96);
const sf::Color menuCard(222, 234, 232);
const sf::IntRect belowControlsCard{100, 655, 500, 50};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for the launcher to show (or, with `shown` false, to go).
bool waitForLauncher(GameProcess& game, bool shown, std::chrono::seconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        const sf::Image look = game.grab();
        if (whole(look) && aiming(look) == shown)
            return true;
        game.pause(50ms);
    }
    return false;
}

}  // namespace

TEST(Controls, TheThrowKeyRemappedToSpaceThrowsAfterARestartAndControlNoLonger)
{
    std::string controls;
    {
        LaunchOptions options = windowed();
        options.settings = windowedSettings(11);  // the keyboard
        GameProcess game(options);
        ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
        game.window();
        leaveTitle(game);
        clickMenuLine(game, 3);  // "Options"
        clickMenuLine(game, 6);  // "Control Options"
        clickMenuLine(game, 3);  // "Controls": Device, Left, Right, Throw, Pause, Reset, Back
        clickMenuLine(game, 4);  // "Throw: " waits for a key
        game.key("space");
        waitForPicture(game, [](const sf::Image& look) { return countNear(look, warning, 30, belowControlsCard) > 100; });
        EXPECT_GT(countNear(game.screenshot(), warning, 30, belowControlsCard), 100)
            << "Space is the pause key too: the page should warn";
        clickMenuLine(game, 5);  // "Pause: "
        game.key("p");
        waitForPicture(game, [](const sf::Image& look) { return countNear(look, warning, 30, belowControlsCard) == 0; });
        EXPECT_EQ(countNear(game.screenshot(), warning, 30, belowControlsCard), 0) << "no clash left";
        // The page saves each key as it is taken.
        waitUntil(game, [&] { return fileText(game.directory() + "/controls.cfg").find("key.pause 15\n") != std::string::npos; });
        controls = fileText(game.directory() + "/controls.cfg");
        game.closeWindow();
        EXPECT_EQ(game.waitForExit(), 0);
    }
    EXPECT_NE(controls.find("key.throw 57\n"), std::string::npos) << controls;
    EXPECT_NE(controls.find("key.pause 15\n"), std::string::npos) << controls;

    LaunchOptions options = windowed();
    options.settings = windowedSettings(11);
    options.files = {{"controls.cfg", controls}};
    GameProcess game(options);
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    enterInfinite(game);
    ASSERT_TRUE(waitForLauncher(game, true, 20s)) << "the field should be ready to throw";

    game.holdKey("Control_L", 400ms);
    waitForFrames(game, 30);  // the key has been seen and a throw would be under way
    EXPECT_TRUE(aiming(game.grab())) << "Control throws no longer";

    game.holdKey("space", 400ms);
    EXPECT_TRUE(waitForLauncher(game, false, 10s)) << "Space should throw";
    EXPECT_LT(countNear(game.grab(), menuCard, 8, {100, 150, 330, 300}), 2000) << "and not pause the game";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);
}
