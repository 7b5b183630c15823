// A player clears an Infinite field: the "Round Over" page says "New high
// score!", the result stands first on the "High Scores" page under the
// player's name, and a click on it watches the round again, after which the
// page is back as it was.
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "Flows.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace {

const sf::Color highlight(250, 250, 108);  // "New high score!" and the play marks
const sf::Color tableText(236, 244, 242);

// Row i of the table on the "High Scores" page.
sf::IntRect scoreRow(int i)
{
    return {450, 236 + 34 * i, 562, 32};
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(HighScores, AClearedFieldStandsOnTheHighScoresPageAndIsWatchedFromThere)
{
    GameProcess game(windowed());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    enterInfinite(game);
    clearField(game);
    ASSERT_NE(game.output().find("Level over\n"), std::string::npos) << game.output();
    // The "Round Over" page comes in with, under the page's card, in the
    // description's yellow, "New high score!".
    const sf::IntRect newHighScore{100, 478, 330, 52};
    waitForSettledPicture(game, [&](const sf::Image& look) { return countNear(look, highlight, 30, newHighScore) > 150; });
    const sf::Image roundOver = game.screenshot();
    ASSERT_TRUE(whole(roundOver));
    EXPECT_GT(countNear(roundOver, highlight, 30, newHighScore), 150) << "\"New high score!\" should show";

    const std::string table = fileText(game.directory() + "/highscores.cfg");
    // Infinite at Casual: the score, no throws, one field, the day, the id,
    // a replay, the name.
    EXPECT_TRUE(std::regex_match(table, std::regex("frothlet high scores 1\n3 0 [1-9][0-9]* 0 1 "
                                                   "20[0-9][0-9]-[01][0-9]-[0-3][0-9] [0-9a-z-]+ 1 Tester\n")))
        << table;

    clickMenuLine(game, 2);  // "Main Menu"
    clickMenuLine(game, 7);  // "High Scores"
    const auto firstRowShows = [&](const sf::Image& look) {
        return countNear(look, tableText, 30, scoreRow(0)) > 200;
    };
    waitForSettledPicture(game, firstRowShows);
    const sf::Image page = game.screenshot();
    ASSERT_TRUE(whole(page));
    EXPECT_GT(countNear(page, tableText, 30, scoreRow(0)), 200) << "the first row should hold the result";
    EXPECT_GT(countNear(page, highlight, 30, {990, 236, 22, 32}), 20) << "with its play mark";
    EXPECT_EQ(countNear(page, tableText, 30, scoreRow(1)), 0) << "and the second nothing";

    const std::size_t resets = occurrences(game.output(), "Reset!\n");
    game.click(700, 252);  // the entry: the menu slides out and fades
    // The replay lays the round's field, its launcher ready for the first throw.
    waitForFreshField(game, resets);
    game.key("space");  // twice the speed
    EXPECT_TRUE(game.waitForOutput("replay ok ", 300s)) << game.output();

    // The last picture stays a moment, then the page comes in.
    waitForSettledPicture(game, firstRowShows);
    const sf::Image back = game.screenshot();
    ASSERT_TRUE(whole(back));
    EXPECT_GT(countNear(back, tableText, 30, scoreRow(0)), 200) << "the page should be back after the replay";
    EXPECT_EQ(fileText(game.directory() + "/highscores.cfg"), table) << "watching enters nothing";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);
}
