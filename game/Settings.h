// The player's settings, kept in the game state and mirrored in "settings.cfg"
// in the settings directory; the volumes live in the audio player.
#pragma once

#include "state/Settings.h"

struct GameContext;

void loadSettings(GameContext& ctx);
void saveSettings(GameContext& ctx);
void applyWindowSize(GameContext& ctx);
