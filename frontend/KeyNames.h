// What the "Controls" page calls keys, buttons and axes.
#pragma once

#include <string>

// "A", "Space", "Control" (either side), "Num 5", ...; "None" for no key.
std::string keyName(int key);
// "Button 1" for SFML's button 0, "None" for no button.
std::string buttonName(int button);
// "X axis", "Y axis", ..., "POV X".
std::string axisName(int axis);
