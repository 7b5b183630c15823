// The keys and joystick buttons the player plays with, kept in "controls.cfg"
// beside the settings: for the keyboard the keys that steer left and right,
// throw and pause; for each of the four joysticks the throw and pause
// buttons and the axis (and its direction) that steers. The defaults are the
// game's own: arrows, Control and Space; button 0 and the X axis.
//
// Key codes are SFML's; a Control, Shift, Alt or System key stands for both
// of its sides, as the game always took either Control to throw.
#pragma once

#include <array>
#include <istream>
#include <string>

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

inline constexpr const char controlsFileName[] = "controls.cfg";

struct KeyboardControls {
    int left = sf::Keyboard::Left;
    int right = sf::Keyboard::Right;
    int throwKey = sf::Keyboard::LControl;
    int pause = sf::Keyboard::Space;  // Escape pauses too, always
    bool operator==(const KeyboardControls&) const = default;
};

struct JoystickControls {
    int throwButton = 0;
    int pauseButton = -1;  // none
    int axis = sf::Joystick::X;
    bool reversed = false;  // the axis reads backwards: its negative end steers right
    bool operator==(const JoystickControls&) const = default;
};

struct Controls {
    KeyboardControls keys;
    std::array<JoystickControls, 4> joysticks;
    bool operator==(const Controls&) const = default;
};

// The four keyboard actions and the four joystick ones, by position on the
// "Controls" page.
enum KeyAction : int { KeyLeft = 0, KeyRight = 1, KeyThrow = 2, KeyPause = 3 };
enum JoystickAction : int { JoyThrow = 0, JoyPause = 1, JoySteer = 2, JoyDirection = 3 };

// Whether a pressed key is the bound one (either side of a modifier).
bool keyMatches(int bound, int pressed);
// The other side of a modifier key, or the key itself.
int otherSide(int key);

// The keyboard action bound to a key, not counting `except`; -1 for none.
int keyActionBoundTo(const KeyboardControls& keys, int key, int except);
// Whether two actions of one device share a key or a button.
bool keyboardClash(const KeyboardControls& keys);
bool joystickClash(const JoystickControls& joystick);

int& keyOf(KeyboardControls& keys, int action);
int keyOf(const KeyboardControls& keys, int action);

// Reads "name value" lines; an unknown line is skipped, a value out of range
// or unreadable keeps the default.
Controls readControlsText(std::istream& in);
std::string formatControlsText(const Controls& controls);
