/*
 * Reads the player's bound controls from SFML's live keyboard and joystick state. keyHeld and the
 * joystick helpers poll the current state on each call, while pauses looks at one event already
 * taken from the window; no function keeps state of its own.
 */
#include "screens/ControlInput.h"

#include <SFML/Window/Event.hpp>

#include "state/Settings.h"

namespace controls {

bool keyHeld(int key)
{
    // Codes outside SFML's key range, negative ones included, count as not held, so the cast below
    // only ever sees a valid key.
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return false;
    const auto code = static_cast<sf::Keyboard::Key>(key);
    const auto other = static_cast<sf::Keyboard::Key>(otherSide(key));
    // The partner key is polled only when it differs, so a key that otherSide maps to itself is
    // checked once.
    return sf::Keyboard::isKeyPressed(code) || (other != code && sf::Keyboard::isKeyPressed(other));
}

float steering(unsigned joystick, const JoystickControls& joy)
{
    if (!sf::Joystick::isConnected(joystick))
        return 0.f;
    const float position = sf::Joystick::getAxisPosition(joystick, static_cast<sf::Joystick::Axis>(joy.axis));
    return joy.reversed ? -position : position;
}

bool throwHeld(unsigned joystick, const JoystickControls& joy)
{
    return sf::Joystick::isButtonPressed(joystick, static_cast<unsigned>(joy.throwButton));
}

bool pauses(const sf::Event& event, const Controls& controls, int device)
{
    if (event.type == sf::Event::KeyPressed)
        return event.key.code == sf::Keyboard::Escape || keyMatches(controls.keys.pause, event.key.code);
    if (event.type == sf::Event::JoystickButtonPressed && device >= DeviceJoystick1 && device <= DeviceJoystick4) {
        // The device value is used both as the index into the joystick bindings and as the
        // joystick id the event must carry; a negative pauseButton never matches.
        const int pauseButton = controls.joysticks[static_cast<std::size_t>(device)].pauseButton;
        return static_cast<int>(event.joystickButton.joystickId) == device && pauseButton >= 0 &&
               static_cast<int>(event.joystickButton.button) == pauseButton;
    }
    return false;
}

}  // namespace controls
