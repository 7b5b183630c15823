// The one game-wide object: the game state (state/GameState.h) with what shows
// it: the windows, the off-screen pictures of the game screens and the audio
// player. Built first, destroyed last, passed by reference to every screen.
#pragma once

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "game/Settings.h"
#include "audio/AudioPlayer.h"
#include "state/GameState.h"

namespace sf {
class RenderWindow;
}

struct GameContext : GameState {
    GameContext();

    // The settings file with the audio player's volumes.
    void writeSettings() override;

    // Plays what the steps since the last call asked for, in order.
    void playSoundCues();

    // off-screen pictures of the game screens; created once the window exists
    sf::RenderTexture fullScreenTexture;
    sf::RenderTexture dirtLayer;
    sf::Texture texture;

    AudioPlayer audio;

    sf::RenderWindow* window = nullptr;
    sf::RenderWindow* window2 = nullptr;
};
