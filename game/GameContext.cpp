#include "game/GameContext.h"

#include "game/GameFiles.h"
#include "game/Settings.h"
#include "app/platform.h"

GameContext::GameContext()
{
    const GameFileLocations files = platform::locateGameFiles();
    settingsPrefix = files.writeDir;
    resourceDir = files.resourceDir;
    audio.load(resourceDir);
}

void GameContext::playSoundCues()
{
    audio.play(soundCues.list());
    soundCues.clear();
}

void GameContext::writeSettings()
{
    saveSettings(*this);
}
