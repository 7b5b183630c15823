#include "frontend/KeyNames.h"

#include <array>

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

namespace {

// SFML 2.5's keys in the order of sf::Keyboard::Key.
const std::array<const char*, sf::Keyboard::KeyCount> keyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Escape", "Control", "Shift", "Alt", "System", "Control", "Shift", "Alt", "System", "Menu",
    "[", "]", ";", ",", ".", "'", "/", "\\", "~", "=", "-", "Space", "Enter", "Backspace", "Tab",
    "Page Up", "Page Down", "End", "Home", "Insert", "Delete", "Num +", "Num -", "Num *", "Num /",
    "Left", "Right", "Up", "Down", "Num 0", "Num 1", "Num 2", "Num 3", "Num 4", "Num 5", "Num 6",
    "Num 7", "Num 8", "Num 9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12", "F13", "F14", "F15", "Pause"};

}  // namespace

std::string keyName(int key)
{
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return "None";
    return keyNames[static_cast<std::size_t>(key)];
}

std::string buttonName(int button)
{
    if (button < 0)
        return "None";
    return "Button " + std::to_string(button + 1);
}

std::string axisName(int axis)
{
    switch (axis) {
    case sf::Joystick::X: return "X axis";
    case sf::Joystick::Y: return "Y axis";
    case sf::Joystick::Z: return "Z axis";
    case sf::Joystick::R: return "R axis";
    case sf::Joystick::U: return "U axis";
    case sf::Joystick::V: return "V axis";
    case sf::Joystick::PovX: return "POV X";
    case sf::Joystick::PovY: return "POV Y";
    default: return "None";
    }
}
