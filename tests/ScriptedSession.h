// A scripted player for the single-player modes, recorded as it plays: the
// replay tests and the site's tests and benchmark play their rounds with it.
#pragma once

#include <cstdint>
#include <memory>

#include "net/SessionState.h"
#include "world/Course.h"
#include "world/Recorder.h"
#include "world/RoundReplay.h"

// Plays like a patient player with a mouse: throws at a microbe that is
// still alive, and keeps the paddle under the bubble.
void scriptedInput(GameField& f, SessionState& ctx, int step, bool followBubble);

// The scripted player's session in one mode: levels played one after the
// other, with a pause in the menu part way through each (its rising bubbles
// draw from the game's random source, and the player moves the pointer).
struct ScriptedSession {
    explicit ScriptedSession(int mode);

    // Plays up to the given steps per level, or until the levels are done.
    void run(int levels, int stepsPerLevel);
    void pauseInTheMenu();

    int mode;
    SessionState ctx;
    std::unique_ptr<replay::ModeField> play;
    replay::RoundRecorder recorder;
    std::uint64_t cleaned = 0;
    bool followBubble = true;
};

// The course of the day of `date`, played through at `difficulty` by the
// scripted player, as the game records it.
replay::Recording playDailyCourse(const CalendarDate& date, int difficulty);
