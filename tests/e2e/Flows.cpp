/*
 * Helpers for end-to-end tests that drive the game binary through a GameProcess and judge it by
 * polling grabbed pictures and its output text instead of sleeping for fixed times. Screens are
 * recognised by pixel colours at fixed spots of a 1024 x 768 window, and grabs smaller than that
 * are ignored as incomplete. waitUntil is the polling loop that the waits build on, and the menu
 * steps wait for an item's hover bar before clicking it. clearField keeps throwing at the microbe
 * nearest the launcher until the output shows one more "Level over" line.
 */
#include "Flows.h"

#include <algorithm>
#include <cstdlib>

using namespace std::chrono_literals;

namespace e2e {

namespace {
bool isMicrobeRing(sf::Color c)
{
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    return high > 150 && high - low > 80;
}

// The middle of menu line i (0: the page title) in a 1024 x 768 window.
int menuLineY(int i)
{
    return static_cast<int>((0.21 + 0.08 * i) * 768.0) + 17;
}
}  // namespace

bool waitUntil(GameProcess& game, const std::function<bool()>& holds, std::chrono::milliseconds timeout)
{
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        // On timeout or once the game has exited, it answers one last check of holds, so a
        // condition that came true during the final pause still counts.
        if (!game.running() || std::chrono::steady_clock::now() > giveUp)
            return holds();
        game.pause(20ms);  // the next look, not a guess at how long anything takes
    }
    return true;
}

bool waitForPicture(GameProcess& game, const std::function<bool(const sf::Image&)>& shows,
                    std::chrono::milliseconds timeout)
{
    return waitUntil(
        game,
        [&] {
            const sf::Image look = game.grab();
            return whole(look) && shows(look);
        },
        timeout);
}

namespace {
bool samePicture(const sf::Image& a, const sf::Image& b)
{
    // Compares raw RGBA bytes, four per pixel. The size check comes first so std::equal never
    // reads past the end of b, and an empty image never matches a grab.
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + 4u * a.getSize().x * a.getSize().y, b.getPixelsPtr());
}
}  // namespace

bool waitForSettledPicture(GameProcess& game, const std::function<bool(const sf::Image&)>& shows,
                           std::chrono::milliseconds timeout)
{
    sf::Image last;
    return waitUntil(
        game,
        [&] {
            const sf::Image look = game.grab();
            // A picture counts as settled only when two grabs in a row are identical. Because last
            // starts empty, at least two grabs are always needed.
            const bool settled = whole(look) && shows(look) && samePicture(look, last);
            last = look;
            return settled;
        },
        timeout);
}

bool waitForFrames(GameProcess& game, int frames)
{
    sf::Image last = game.grab();
    int seen = 0;
    return waitUntil(game, [&] {
        const sf::Image look = game.grab();
        // A frame counts only when both grabs are whole and differ. A screen that stops changing
        // never adds to seen, so the wait then runs to the default timeout.
        if (whole(look) && whole(last) && !samePicture(look, last))
            ++seen;
        last = look;
        return seen >= frames;
    });
}

bool waitForMenu(GameProcess& game, int line)
{
    // The menu takes clicks once it has come in; only then does the item
    // under the pointer light its hover bar (42, 140, 150).
    game.moveMouse(250, menuLineY(line));
    // The bar is 300 x 28 = 8400 pixels, and more than 3000 of them must be near the hover colour.
    const sf::IntRect bar{112, menuLineY(line) - 15, 300, 28};
    return waitForPicture(game, [&](const sf::Image& look) {
        return countNear(look, sf::Color(42, 140, 150), 24, bar) > 3000;
    });
}

void clickMenuLine(GameProcess& game, int line, int button)
{
    waitForMenu(game, line);
    game.click(250, menuLineY(line), button);
}

void leaveTitle(GameProcess& game)
{
    game.click(512, 600);  // title: click to start
    waitForMenu(game, 1);
}

bool waitForAnotherLine(GameProcess& game, const std::string& line, std::size_t before)
{
    return waitUntil(game, [&] { return occurrences(game.output(), line) > before; });
}

bool fieldReady(const sf::Image& shot)
{
    // The frosted card behind the menu items.
    if (countNear(shot, sf::Color(196, 210, 208), 28, {110, 200, 310, 300}) >= 500 || !aiming(shot))
        return false;
    int rings = 0;
    // Samples every second pixel in both directions, so "more than 25" counts sampled ring pixels,
    // not all of them.
    for (unsigned y = 110; y < 640; y += 2)
        for (unsigned x = 20; x < 1004; x += 2)
            rings += isMicrobeRing(shot.getPixel(x, y)) ? 1 : 0;
    return rings > 25;
}

bool waitForField(GameProcess& game)
{
    return waitForPicture(game, fieldReady);
}

bool waitForFreshField(GameProcess& game, std::size_t resetsBefore)
{
    // The field is checked only after a new "Reset!" line, so a field left over from before the
    // reset cannot pass.
    return waitForAnotherLine(game, "Reset!\n", resetsBefore) && waitForField(game);
}

void enterMode(GameProcess& game, int modeSteps)
{
    // The title takes its click once the screens are built and the loop runs.
    game.window();
    game.waitForOutput("starting main message loop\n");
    leaveTitle(game);
    for (int i = 0; i < modeSteps; ++i)
        clickMenuLine(game, 2);  // the mode item steps forward
    clickMenuLine(game, 1);  // "Play"
    clickMenuLine(game, 1);  // "Casual": the menu slides out and fades
    waitForField(game);
}


sf::Vector2i nearestMicrobe(const sf::Image& shot)
{
    sf::Vector2i best{512, 400};
    double bestDistance = 1e12;
    for (int y = 110; y < 640; y += 2)
        for (int x = 20; x < 1004; x += 2) {
            if (!isMicrobeRing(shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
                continue;
            // Squared distance from (512, 32), the centre of the square that aiming() checks.
            // Squared values are enough to compare distances.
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
    // Needs more than 60 lit pixels in the 40 x 40 square centred on (512, 32).
    return litPixels(shot, {492, 12, 40, 40}) > 60;
}


std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // Each search restarts at at + 1, so overlapping matches count: "aa" in "aaa" counts 2.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void clearField(GameProcess& game, std::size_t levelsBefore)
{
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + 300s;
    // Gives up silently after 300 s or when the game exits, so the caller must check the output
    // itself.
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
    // A width of 0 means the whole image, and both loops stop at the image edges, so an area that
    // spills off the image is cut off.
    if (area.width == 0)
        area = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    int count = 0;
    for (int y = area.top; y < area.top + area.height && y < static_cast<int>(size.y); ++y)
        for (int x = area.left; x < area.left + area.width && x < static_cast<int>(size.x); ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            // The tolerance applies to each channel separately: with 24 around (42, 140, 150),
            // (60, 120, 170) matches.
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace e2e
