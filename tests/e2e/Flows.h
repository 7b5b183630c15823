// Ways through the front end that several end-to-end tests share.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "Harness.h"

namespace e2e {

// Asks until the condition holds, or the game is gone, or a minute (a very
// busy machine) has passed: answers whether it held.
bool waitUntil(GameProcess& game, const std::function<bool()>& holds,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Looks at the game until the condition holds of what it shows, or the
// game is gone, or a minute (a very busy machine) has passed: answers whether
// it held. A test waits this way for the state it checks, never for a time.
bool waitForPicture(GameProcess& game, const std::function<bool(const sf::Image&)>& shows,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

// As waitForPicture, and the picture has settled: the next look is the same
// (a menu page that has come in and stands still).
bool waitForSettledPicture(GameProcess& game, const std::function<bool(const sf::Image&)>& shows,
                           std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Waits until the game has drawn `frames` pictures that differ from the one
// before (the field never stands still): every event sent before has been
// handled by then. For checks that something did NOT happen.
bool waitForFrames(GameProcess& game, int frames);

// Holds the pointer over menu line i (1 or more) until the line's hover bar
// lights: the menu has come in and its page takes clicks.
bool waitForMenu(GameProcess& game, int line = 1);

// Clicks menu line i (1 or more) in a 1024 x 768 window once the menu takes
// clicks there. The click is the game's next event: what follows it (another
// click, a key) reaches the page the click opened.
void clickMenuLine(GameProcess& game, int line, int button = 1);

// From the title screen to the main menu, once it has come in.
void leaveTitle(GameProcess& game);

// Standard output holds the line once more than `before` times (within a
// minute, while the game runs).
bool waitForAnotherLine(GameProcess& game, const std::string& line, std::size_t before);

// A game screen shows its field, ready to throw: no menu card, the launcher
// lit and the microbes' rings on the field.
bool fieldReady(const sf::Image& shot);

// The menu has left for a game screen whose field is ready to throw.
bool waitForField(GameProcess& game);

// As waitForField, for a screen that lays a fresh round: its "Reset!" line is
// written once more than `resetsBefore` times first.
bool waitForFreshField(GameProcess& game, std::size_t resetsBefore);

// From a fresh start (title screen) to a running game at Casual, after
// stepping the mode item forward from the tutorial the given times (1:
// Infinite, 3: Clean).
void enterMode(GameProcess& game, int modeSteps);

// From a fresh start (title screen) to a running Infinite field.
inline void enterInfinite(GameProcess& game)
{
    enterMode(game, 1);
}

// A picture of the whole 1024 x 768 window (nothing when the game is gone).
bool whole(const sf::Image& shot);
bool lit(sf::Color c);
int litPixels(const sf::Image& shot, sf::IntRect area);
// The microbe ring pixel nearest the launcher, or the field's middle.
sf::Vector2i nearestMicrobe(const sf::Image& shot);
// The launcher's ring and marker show while the player aims: no bubble is in
// play and the view is not following one.
bool aiming(const sf::Image& shot);
std::size_t occurrences(const std::string& text, const std::string& part);
// Throws at the microbe nearest the launcher whenever the launcher is ready,
// with the paddle away from the bubble so that each throw ends soon, until
// the field is cleared: until "Level over" has been written once more than
// `levelsBefore` times. Chains do most of the work; a busy machine plays
// slower than the clock.
void clearField(GameProcess& game, std::size_t levelsBefore = 0);

// Pixels close to a colour (each channel within the tolerance).
int countNear(const sf::Image& image, sf::Color colour, int tolerance, sf::IntRect area = {});

}  // namespace e2e
