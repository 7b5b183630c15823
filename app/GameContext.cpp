/*
 * Fills in file paths and loads audio on construction, then plays and empties queued sound cues
 * and saves settings on request.
 */
#include "app/GameContext.h"

#include "app/GameFiles.h"
#include "app/Settings.h"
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
