// The game state with the course being played beside it, and the way a change
// the game itself made to the settings reaches "settings.cfg". The fields, the
// tutorial and the course screen play on this.
#pragma once

#include "state/GameState.h"
#include "world/Course.h"

struct PlayState : GameState {
    PlayState() = default;
    virtual ~PlayState() = default;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // Rewrites "settings.cfg" after a change the game itself made (the
    // tutorial's first advance). Headless there is no audio player, and the
    // file gets the volumes of a first start; GameContext writes the player's.
    virtual void writeSettings();

    Course course;
};
