// The one game-wide object: the game state (state/GameState.h) with what shows
// it: the windows, the off-screen pictures of the game screens and the audio
// player. Built first, destroyed last, passed by reference to every screen.
#pragma once

#include <deque>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include "game/FramePacer.h"
#include "game/Settings.h"
#include "audio/AudioPlayer.h"
#include "net/SessionState.h"

namespace sf {
class RenderWindow;
}

struct GameContext : SessionState {
    GameContext();

    // The settings file with the audio player's volumes.
    void writeSettings() override;

    // Plays what the steps since the last call asked for, in order.
    void playSoundCues();

    // "Vsync: " on the window, and the pacing that stands in for it where the
    // display does not wait.
    void applyVsync();

    // The next window event: first those the pacer found while it waited.
    bool nextEvent(sf::Event& event);

    // Shows the frame drawn in the window and waits until the next one is due.
    // stillPicture: nothing would change in the next frame without input,
    // or before `changesIn` microseconds have passed (a blinking caret).
    void showFrame(bool stillPicture = false, FramePacer::Micros changesIn = FramePacer::stillRedraw);

    FramePacer pacer;

    // off-screen pictures of the game screens; created once the window exists
    sf::RenderTexture fullScreenTexture;
    sf::RenderTexture dirtLayer;
    sf::Texture texture;

    AudioPlayer audio;

    sf::RenderWindow* window = nullptr;
    sf::RenderWindow* window2 = nullptr;

private:
    // Moves the window's pending events to heldEvents; says what they were.
    FramePacer::Input holdWindowEvents();

    std::deque<sf::Event> heldEvents;
};
