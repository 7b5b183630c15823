// The game in another language with the real binary: with LANGUAGE=de the
// menu is German (its log says which language it speaks, and the items are
// as wide as their German texts in the game's font), and the language a
// player picks on the "Language" item is kept for the next start.
#include <fstream>
#include <sstream>
#include <string>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>
#include <gtest/gtest.h>

#include "Flows.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace {

const sf::Color hoverBar(42, 140, 150);
const sf::Color itemText(64, 64, 64);

// The right end of the dark item text on menu line i, or -1.
int textEnd(const sf::Image& shot, int line)
{
    const int top = static_cast<int>((0.21 + 0.08 * line) * 768.0);
    int end = -1;
    for (int y = top; y < top + 28; ++y)
        for (int x = 130; x < 430; ++x) {
            const sf::Color c = shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (c.r < 110 && c.g < 110 && c.b < 110 && std::abs(c.r - itemText.r) < 40 && std::abs(c.g - c.b) < 20)
                end = std::max(end, x);
        }
    return end;
}

// Where a label drawn as the menu draws it ends.
float drawnEnd(const sf::Font& font, const char* utf8)
{
    const std::string text(utf8);
    sf::Text label(sf::String::fromUtf8(text.begin(), text.end()), font, 20);
    label.setPosition(0.134f * 1024.f, 0.f);
    const sf::FloatRect bounds = label.getGlobalBounds();
    return bounds.left + bounds.width;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Language, WithLanguageDeTheMenuIsGerman)
{
    LaunchOptions options = windowed();
    options.environment.push_back("LANGUAGE=de");
    GameProcess game(options);
    ASSERT_TRUE(game.waitForOutput("language de\n"));
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    ASSERT_NE(game.window(), 0u);
    leaveTitle(game);
    // The pointer away from the items: no item lit.
    game.moveMouse(800, 700);
    sf::Image shot;
    for (int look = 0; look < 200; ++look) {
        shot = game.grab();
        if (whole(shot) && countNear(shot, hoverBar, 24, {112, 224, 300, 28}) < 100)
            break;
        game.pause(100ms);
    }
    shot = game.screenshot();
    ASSERT_TRUE(whole(shot));
    shot.saveToFile(game.directory() + "/menu-de.png");

    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(std::string(FROTHLET_RESOURCES) + "/Roboto-Bold.ttf"));
    const struct {
        int line;
        const char* german;
        const char* english;
    } items[] = {{1, "Spielen", "Play"}, {6, "Beenden", "Exit"}};
    for (const auto& item : items) {
        const int end = textEnd(shot, item.line);
        EXPECT_NEAR(end, drawnEnd(font, item.german), 4.0) << item.german;
        EXPECT_GT(std::abs(end - drawnEnd(font, item.english)), 12.0) << item.english;
    }
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(Language, TheChosenLanguageIsKeptForTheNextStart)
{
    GameProcess game(windowed());
    ASSERT_TRUE(game.waitForOutput("language en\n"));
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    ASSERT_NE(game.window(), 0u);
    leaveTitle(game);
    clickMenuLine(game, 3);  // "Options"
    clickMenuLine(game, 5);  // "Graphics Options"
    clickMenuLine(game, 7);  // "Language: System", stepped on to the first language
    ASSERT_TRUE(game.waitForOutput("language de\n"));
    const std::string saved = fileText(game.directory() + "/language.cfg");
    EXPECT_EQ(saved, "language de\n");
    EXPECT_EQ(fileText(game.directory() + "/settings.cfg"), windowedSettings()) << "the settings keep their lines";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);

    // The player's choice wins over the system's English.
    LaunchOptions again = windowed();
    again.files.emplace_back("language.cfg", saved);
    GameProcess next(again);
    ASSERT_TRUE(next.waitForOutput("language de\n"));
    EXPECT_EQ(next.output().find("language en\n"), std::string::npos);
    ASSERT_TRUE(next.waitForOutput("starting main message loop\n"));
    ASSERT_NE(next.window(), 0u);
    leaveTitle(next);
    clickMenuLine(next, 3);
    clickMenuLine(next, 5);
    clickMenuLine(next, 7, 3);  // the right button steps back: the system's language
    ASSERT_TRUE(next.waitForOutput("language en\n"));
    EXPECT_EQ(fileText(next.directory() + "/language.cfg"), "language system\n");
    next.closeWindow();
    EXPECT_EQ(next.waitForExit(), 0);
}
