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

// "language.cfg", beside the settings: the language the player chose (or
// the system's), and the catalogue of the language that results.
void loadLanguage(GameContext& ctx);
void saveLanguage(GameContext& ctx);
void applyLanguage(GameContext& ctx);
