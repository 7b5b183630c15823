// Ways through the front end that several end-to-end tests share.
#pragma once

#include <cstddef>
#include <string>

#include "Harness.h"

namespace e2e {

// Clicks menu line i (0: the page title) in a 1024 x 768 window.
void clickMenuLine(GameProcess& game, int line, int button = 1);

// From the title screen to the main menu, once it has come in.
void leaveTitle(GameProcess& game);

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
