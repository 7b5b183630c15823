/*
 * Ties the game-wide context to its files, audio and window. The constructor finds where data is
 * read and settings are written, then loads the audio from there. showFrame displays the frame and
 * lets the pacer wait. The window events the pacer polls while it waits are kept in a queue, and
 * nextEvent hands them out before any newer event, so no input is lost or reordered.
 */
#include "game/GameContext.h"

#include <algorithm>

#include <SFML/Graphics/RenderWindow.hpp>

#include "game/GameFiles.h"
#include "game/Settings.h"
#include "app/platform.h"

namespace {

// A press is answered by the very next frame; anything else may wait for it.
FramePacer::Input kindOf(const sf::Event& event)
{
    switch (event.type) {
    case sf::Event::Closed:
    case sf::Event::KeyPressed:
    case sf::Event::TextEntered:
    case sf::Event::MouseButtonPressed:
    case sf::Event::JoystickButtonPressed:
    case sf::Event::LostFocus:
        return FramePacer::Input::Press;
    default:
        return FramePacer::Input::Some;
    }
}

}  // namespace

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

void GameContext::applyVsync()
{
    if (!window)
        return;
    window->setVerticalSyncEnabled(settings.vsync);
    pacer.configure(settings.vsync, platform::refreshRate());
}

bool GameContext::nextEvent(sf::Event& event)
{
    if (!heldEvents.empty()) {
        event = heldEvents.front();
        heldEvents.pop_front();
        return true;
    }
    return window && window->pollEvent(event);
}

FramePacer::Input GameContext::holdWindowEvents()
{
    FramePacer::Input seen = FramePacer::Input::None;
    sf::Event event;
    while (window->pollEvent(event)) {
        heldEvents.push_back(event);
        // Press ranks above Some in the enum, so a single press among the pending events makes the
        // whole batch a press, which ends the pacer's wait at once.
        seen = std::max(seen, kindOf(event));
    }
    return seen;
}

void GameContext::showFrame(bool stillPicture, FramePacer::Micros changesIn)
{
    if (!window)
        return;
    window->display();
    pacer.frameShown(stillPicture, [this] { return holdWindowEvents(); }, changesIn);
}
