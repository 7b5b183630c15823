// The player's chosen keys and buttons (state/Controls.h) read from the
// keyboard and the joysticks. What they yield goes into the field's held
// input, so a field plays, records and replays the same whatever the keys.
#pragma once

#include "state/Controls.h"

namespace sf {
class Event;
}

namespace controls {

// Whether the bound key is held down (either side of a modifier).
bool keyHeld(int key);
// A joystick's steering axis, -100..100, positive to the right; 0 when it
// is not plugged in.
float steering(unsigned joystick, const JoystickControls& joy);
bool throwHeld(unsigned joystick, const JoystickControls& joy);
// Whether the event pauses a game played with `device`: Escape, the pause
// key, or the pause button of the device's joystick.
bool pauses(const sf::Event& event, const Controls& controls, int device);

}  // namespace controls
