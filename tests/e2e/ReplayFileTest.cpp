// The real game records what is played: a few throws, a pause and Exit leave
// a replay beside the settings that frothlet-replay plays back to the same
// field; a damaged copy is refused.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Flows.h"

using namespace e2e;
using namespace std::chrono_literals;

TEST(ReplayFile, ThrowsPauseAndExitLeaveAReplayThatVerifies)
{
    GameProcess game(windowed());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    enterInfinite(game);
    for (const auto& [x, y] : {std::pair{300, 500}, std::pair{760, 420}, std::pair{520, 600}}) {
        game.click(x, y);
        game.moveMouse(x / 2 + 200, 700);
        // The bubble is under way (the launcher hides); let it fly a second
        // of the game's frames, however slowly they come.
        waitForPicture(game, [](const sf::Image& look) { return !aiming(look); });
        waitForFrames(game, 60);
    }
    game.key("Escape");
    clickMenuLine(game, 5);  // "Exit" on the pause page, once it has come in
    EXPECT_EQ(game.waitForExit(), 0);

    const std::string file = game.directory() + "/last-round.frothrec";
    std::string out;
    EXPECT_EQ(runCommand({FROTHLET_REPLAY_BINARY, file}, &out), 0) << out;
    EXPECT_EQ(out.rfind("replay ok ", 0), 0u) << out;

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    const std::string damaged = game.directory() + "/damaged.frothrec";
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() - 30);
    out.clear();
    EXPECT_EQ(runCommand({FROTHLET_REPLAY_BINARY, damaged}, &out), 1);
    EXPECT_EQ(out, "Replay file refused: damaged or not from this version\n");
}
