#include "state/GameState.h"

#include "world/SafeFile.h"

GameState::GameState()
{
    net.context = this;
}

void GameState::writeSettings()
{
    // A save that fails keeps the change in memory for this run, silently.
    replaceFileSafely(settingsPrefix + settingsFileName, formatSettingsText(settingsRecordOf(*this, defaultSoundVolume, defaultMusicVolume)));
}
