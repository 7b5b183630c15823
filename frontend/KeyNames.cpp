/*
 * Turns SFML key codes, joystick button numbers and joystick axes into the names the Controls page
 * shows. Keys are read from a table in sf::Keyboard::Key order, buttons are numbered from one, and
 * axes are named by a switch. Any number outside what each function knows comes back as "None".
 */
#include "frontend/KeyNames.h"

#include <array>

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "state/Translation.h"

namespace {

// SFML 2.5's keys in the order of sf::Keyboard::Key.
const std::array<const char*, sf::Keyboard::KeyCount> keyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    N_("Escape"), N_("Control"), N_("Shift"), N_("Alt"), N_("System"), N_("Control"), N_("Shift"), N_("Alt"),
    N_("System"), N_("Menu"), "[", "]", ";", ",", ".", "'", "/", "\\", "~", "=", "-", N_("Space"), N_("Enter"),
    N_("Backspace"), N_("Tab"), N_("Page Up"), N_("Page Down"), N_("End"), N_("Home"), N_("Insert"), N_("Delete"),
    "Num +", "Num -", "Num *", "Num /",
    N_("Left"), N_("Right"), N_("Up"), N_("Down"), "Num 0", "Num 1", "Num 2", "Num 3", "Num 4", "Num 5", "Num 6",
    "Num 7", "Num 8", "Num 9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12", "F13", "F14", "F15", N_("Pause")};

}  // namespace

std::string keyName(int key)
{
    // A negative code (no key bound) or one past the table gives "None" instead of reading outside
    // keyNames.
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return N_("None");
    return keyNames[static_cast<std::size_t>(key)];
}

std::string buttonName(int button)
{
    // A negative button means no button is bound. SFML counts from 0, so button 0 is shown as
    // "Button 1".
    if (button < 0)
        return N_("None");
    return fill(N_("Button %d"), {std::to_string(button + 1)});
}

std::string axisName(int axis)
{
    // Any value not listed gives "None", including a negative axis.
    switch (axis) {
    case sf::Joystick::X: return N_("X axis");
    case sf::Joystick::Y: return N_("Y axis");
    case sf::Joystick::Z: return N_("Z axis");
    case sf::Joystick::R: return N_("R axis");
    case sf::Joystick::U: return N_("U axis");
    case sf::Joystick::V: return N_("V axis");
    case sf::Joystick::PovX: return "POV X";
    case sf::Joystick::PovY: return "POV Y";
    default: return N_("None");
    }
}
