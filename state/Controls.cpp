/*
 * Reads and writes the "name value" text of the controls file, and answers which keyboard action a
 * key triggers. readControlsText starts from the defaults and lets readConfigLines hand it each
 * line. Key lines pass through readInto and validKey, and joystick lines are matched against a
 * "joyN." prefix for each pad. formatControlsText writes every field under the same names
 * readControlsText accepts. keyMatches and otherSide let a modifier stand for both its sides, and
 * keyActionBoundTo and keyboardClash build on them to find two actions sharing a key.
 */
#include "state/Controls.h"

#include <charconv>
#include <sstream>

#include "state/ConfigLines.h"

namespace {

bool validKey(int key)
{
    // Escape is never accepted as a binding, since it pauses whatever the binding.
    return key >= 0 && key < sf::Keyboard::KeyCount && key != sf::Keyboard::Escape;
}

std::string joystickPrefix(std::size_t i)
{
    // Pads are numbered from 1 in the file: index 0 gives "joy1.".
    return "joy" + std::to_string(i + 1) + ".";
}

}  // namespace

void readInto(int& field, const std::string& text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must parse: "12x" or " 5" fails, as does a value outside [low, high], and the
    // field keeps what it held.
    if (error == std::errc() && stop == end && value >= low && value <= high)
        field = value;
}

int otherSide(int key)
{
    switch (key) {
    case sf::Keyboard::LControl: return sf::Keyboard::RControl;
    case sf::Keyboard::RControl: return sf::Keyboard::LControl;
    case sf::Keyboard::LShift: return sf::Keyboard::RShift;
    case sf::Keyboard::RShift: return sf::Keyboard::LShift;
    case sf::Keyboard::LAlt: return sf::Keyboard::RAlt;
    case sf::Keyboard::RAlt: return sf::Keyboard::LAlt;
    case sf::Keyboard::LSystem: return sf::Keyboard::RSystem;
    case sf::Keyboard::RSystem: return sf::Keyboard::LSystem;
    default: return key;
    }
}

bool keyMatches(int bound, int pressed)
{
    // A negative pressed code never matches. For example, bound LControl and pressed RControl
    // match through otherSide.
    return pressed >= 0 && (pressed == bound || pressed == otherSide(bound));
}

int& keyOf(KeyboardControls& keys, int action)
{
    switch (action) {
    case KeyLeft: return keys.left;
    case KeyRight: return keys.right;
    case KeyThrow: return keys.throwKey;
    // Any action other than left, right or throw maps to pause.
    default: return keys.pause;
    }
}

int keyOf(const KeyboardControls& keys, int action)
{
    // The const overload reuses the mutable one and only reads through the reference.
    return keyOf(const_cast<KeyboardControls&>(keys), action);
}

int keyActionBoundTo(const KeyboardControls& keys, int key, int except)
{
    // When a key is bound twice, the lowest action other than except is returned.
    for (int action = KeyLeft; action <= KeyPause; ++action)
        if (action != except && keyMatches(keyOf(keys, action), key))
            return action;
    return -1;
}

bool keyboardClash(const KeyboardControls& keys)
{
    // Each action's key is checked against the others by excluding the action itself. For example,
    // left = LShift and throw = RShift clash, because either side matches.
    for (int action = KeyLeft; action <= KeyPause; ++action)
        if (keyActionBoundTo(keys, keyOf(keys, action), action) >= 0)
            return true;
    return false;
}

bool joystickClash(const JoystickControls& joystick)
{
    // A pauseButton of -1 means no pause button, so it cannot clash.
    return joystick.pauseButton >= 0 && joystick.pauseButton == joystick.throwButton;
}

Controls readControlsText(std::istream& in)
{
    Controls controls;
    constexpr int lastKey = sf::Keyboard::KeyCount - 1;
    constexpr int lastButton = static_cast<int>(sf::Joystick::ButtonCount) - 1;
    constexpr int lastAxis = static_cast<int>(sf::Joystick::AxisCount) - 1;
    readConfigLines(in, [&](const std::string& name, const std::string& value) {
        KeyboardControls& keys = controls.keys;
        const struct {
            const char* name;
            int& field;
        } keyLines[] = {{"key.left", keys.left}, {"key.right", keys.right}, {"key.throw", keys.throwKey},
                        {"key.pause", keys.pause}};
        for (const auto& k : keyLines)
            if (name == k.name) {
                // Starts at -1, so an unreadable or out-of-range value fails validKey and the
                // default binding stays.
                int key = -1;
                readInto(key, value, 0, lastKey);
                if (validKey(key))
                    k.field = key;
            }
        for (std::size_t i = 0; i < controls.joysticks.size(); ++i) {
            JoystickControls& joy = controls.joysticks[i];
            const std::string prefix = joystickPrefix(i);
            if (name == prefix + "throw")
                readInto(joy.throwButton, value, 0, lastButton);
            else if (name == prefix + "pause")
                readInto(joy.pauseButton, value, -1, lastButton);
            else if (name == prefix + "axis")
                readInto(joy.axis, value, 0, lastAxis);
            else if (name == prefix + "reversed") {
                // Goes through an int so that only "0" or "1" change the flag; anything else keeps
                // the current value.
                int reversed = joy.reversed ? 1 : 0;
                readInto(reversed, value, 0, 1);
                joy.reversed = reversed == 1;
            }
        }
    });
    return controls;
}

std::string formatControlsText(const Controls& controls)
{
    std::ostringstream out;
    out << "key.left " << controls.keys.left << "\nkey.right " << controls.keys.right << "\nkey.throw "
        << controls.keys.throwKey << "\nkey.pause " << controls.keys.pause << '\n';
    for (std::size_t i = 0; i < controls.joysticks.size(); ++i) {
        const JoystickControls& joy = controls.joysticks[i];
        const std::string prefix = joystickPrefix(i);
        out << prefix << "throw " << joy.throwButton << '\n'
            << prefix << "pause " << joy.pauseButton << '\n'
            << prefix << "axis " << joy.axis << '\n'
            << prefix << "reversed " << (joy.reversed ? 1 : 0) << '\n';
    }
    return out.str();
}
