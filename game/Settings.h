// The player's settings, kept in the game state and mirrored in "settings.cfg"
// in the settings directory; the volumes live in the audio player.
#pragma once

#include "state/Settings.h"

struct GameContext;

void loadSettings(GameContext& ctx);
void saveSettings(GameContext& ctx);
void applyWindowSize(GameContext& ctx);

// "controls.cfg", beside the settings: the keys and buttons the player chose.
void loadControls(GameContext& ctx);
void saveControls(GameContext& ctx);
