#include "world/PlayState.h"

#include "world/SafeFile.h"

void PlayState::writeSettings()
{
    // A save that fails keeps the change in memory for this run, silently.
    replaceFileSafely(settingsPrefix + settingsFileName, formatSettingsText(settingsRecordOf(*this, defaultSoundVolume, defaultMusicVolume)));
}
