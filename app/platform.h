// The few things that depend on the desktop we run on, kept in one place so the
// rest of the game never asks which system it is on. The build picks one
// implementation: platform_linux.cpp or platform_windows.cpp.
#pragma once

#include <filesystem>
#include <string>

#include <SFML/System/Vector2.hpp>

#include "game/GameFiles.h"

namespace sf {
class Window;
}

namespace platform {

// Lets diagnostic lines reach the console the game was started from, when
// the system would otherwise drop them (a windowed program on Windows).
// Standard output that already goes somewhere (a file, a pipe) is kept.
void connectStandardOutput();

// Size of the desktop in pixels (the primary screen).
sf::Vector2i desktopSize();

// The refresh rate of the display in Hz, or 0 when the desktop does not tell.
double refreshRate();

// How much wider and taller the window's frame and title bar make the window
// than its drawing area, or {0, 0} when the system does not say.
sf::Vector2i windowFrameSize(const sf::Window& window);

// Handles the system's pending messages once per frame, before the window's
// events are read; also lets go of a confined pointer while the window is
// in the background.
void pumpMessages(sf::Window& window);

// Confine the pointer to the game window, or free it again (the pointer is
// free again when the game ends, whatever happens).
void lockPointer(sf::Window& window, bool locked);

// The pointer's position in the window's drawing area, in pixels.
sf::Vector2i pointerPosition(const sf::Window& window);

// Open a web page in the player's browser; output is discarded and a failure
// is ignored, as if the page had never been asked for.
void openUrl(const std::string& url);

// The shipped language the player's desktop speaks ("de", "pt_BR"); empty
// for English or a language the game does not speak.
std::string userLanguage();

// Where this game's data and files are, found from its working directory and
// its own executable.
GameFileLocations locateGameFiles();

}  // namespace platform
