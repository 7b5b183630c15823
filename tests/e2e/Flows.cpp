#include "Flows.h"

#include <algorithm>
#include <cstdlib>

using namespace std::chrono_literals;

namespace e2e {

namespace {
// The middle of menu line i (0: the page title) in a 1024 x 768 window.
int menuLineY(int i)
{
    return static_cast<int>((0.21 + 0.08 * i) * 768.0) + 17;
}
}  // namespace

void clickMenuLine(GameProcess& game, int line, int button)
{
    game.click(250, menuLineY(line), button);
    game.pause(250ms);
}

void leaveTitle(GameProcess& game)
{
    game.click(512, 600);  // title: click to start
    // The menu comes in and only then takes clicks: wait until the pointer,
    // held over "Play", lights that item's hover bar (its colour is 42, 140,
    // 150), however long the coming in takes on a busy machine.
    game.moveMouse(250, menuLineY(1));
    const sf::IntRect playBar{112, 224, 300, 28};
    for (int look = 0; look < 200; ++look) {
        if (countNear(game.grab(), sf::Color(42, 140, 150), 24, playBar) > 3000)
            return;
        game.pause(100ms);
    }
}

void enterMode(GameProcess& game, int modeSteps)
{
    game.window();
    game.pause(500ms);
    leaveTitle(game);
    for (int i = 0; i < modeSteps; ++i)
        clickMenuLine(game, 2);  // the mode item steps forward
    clickMenuLine(game, 1);  // "Play"
    clickMenuLine(game, 1);  // "Casual"
    game.pause(1900ms);      // the menu slides out and fades
}

static bool isMicrobeRing(sf::Color c)
{
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    return high > 150 && high - low > 80;
}

sf::Vector2i nearestMicrobe(const sf::Image& shot)
{
    sf::Vector2i best{512, 400};
    double bestDistance = 1e12;
    for (int y = 110; y < 640; y += 2)
        for (int x = 20; x < 1004; x += 2) {
            if (!isMicrobeRing(shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
                continue;
            const double d = (x - 512.0) * (x - 512.0) + (y - 32.0) * (y - 32.0);
            if (d < bestDistance) {
                bestDistance = d;
                best = {x, y};
            }
        }
    return best;
}

bool lit(sf::Color c)
{
    return c.r + c.g + c.b > 200;
}

bool whole(const sf::Image& shot)
{
    return shot.getSize().x >= 1024 && shot.getSize().y >= 768;
}

int litPixels(const sf::Image& shot, sf::IntRect area)
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            count += lit(shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1 : 0;
    return count;
}

bool aiming(const sf::Image& shot)
{
    return litPixels(shot, {492, 12, 40, 40}) > 60;
}


std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void clearField(GameProcess& game, std::size_t levelsBefore)
{
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + 300s;
    while (occurrences(game.output(), "Level over\n") <= levelsBefore && Clock::now() < giveUp && game.running()) {
        const sf::Image look = game.grab();
        if (!whole(look) || !aiming(look)) {
            game.pause(50ms);
            continue;
        }
        const sf::Vector2i aim = nearestMicrobe(look);
        game.moveMouse(aim.x, aim.y);
        game.pause(100ms);
        game.click(aim.x, aim.y);
        game.moveMouse(aim.x < 512 ? 1000 : 24, 700);
    }
}

int countNear(const sf::Image& image, sf::Color colour, int tolerance, sf::IntRect area)
{
    const sf::Vector2u size = image.getSize();
    if (area.width == 0)
        area = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    int count = 0;
    for (int y = area.top; y < area.top + area.height && y < static_cast<int>(size.y); ++y)
        for (int x = area.left; x < area.left + area.width && x < static_cast<int>(size.x); ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace e2e
