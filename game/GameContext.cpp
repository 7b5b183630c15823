#include "game/GameContext.h"

#include "game/GameFiles.h"
#include "game/Settings.h"

GameContext::GameContext()
{
    const GameFileLocations files = locateGameFiles();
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
