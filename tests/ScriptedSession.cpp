/*
 * Drives a game field like a steady mouse player and records what it does. scriptedInput runs once
 * per step, before the field's Update. ScriptedSession builds the mode's field with fixed settings
 * and points the field's tap at its recorder while run plays. It moves on to another level only
 * while the field leaves resetPending set.
 */
#include "tests/ScriptedSession.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "state/Globals.h"
#include "state/ScreenNumber.h"
#include "world/CleanMode.h"
#include "world/Tutorial.h"

void scriptedInput(GameField& f, SessionState& ctx, int step, bool followBubble)
{
    if (followBubble && !f.bubbles.empty() && f.bubbles.back().body)
        ctx.paddleTarget = f.bubbles.back().body->GetPosition().x * 30.f;
    // Throws only on steps 0, 30, 60 and so on, and never while a bubble is in play or throws are
    // blocked.
    if (f.bubbleInPlay || f.throwBlocked || step % 30 != 0)
        return;
    // Aims at the first microbe in pool order that still has a body, is neither bursting nor dead,
    // and is worth points.
    for (const Microbe& m : f.pool.microbes) {
        if (!m.body || m.bursting || m.dead || m.points == 0)
            continue;
        f.aimX = static_cast<int>(m.body->GetPosition().x * 30.f);
        f.aimY = static_cast<int>(m.body->GetPosition().y * 30.f);
        f.buttonPressed();
        f.buttonReleased();
        return;
    }
}

ScriptedSession::ScriptedSession(int mode) : mode(mode)
{
    resetPending = false;
    ctx.difficulty = Casual;
    ctx.settings.inputDevice = DeviceMouse;
    ctx.settings.tutorialPlayed = 1;
    ctx.settings.particles = true;
    if (mode == ScreenCourse)
        ctx.course.generate(2, 4660);
    play = std::make_unique<replay::ModeField>(ctx, mode);
    if (replay::ModeParts parts = play->parts(); parts.clean) {
        // The dirt wiped so far, as a picture of the layer would show it.
        parts.clean->countWith([this] {
            cleaned = std::min<std::uint64_t>(cleaned + 90000, 623170);
            return DirtCount{623170 - cleaned, 623170};
        });
    }
    recorder.recording.mode = mode;
    recorder.recording.gameVersion = ctx.localVersion;
}

void ScriptedSession::run(int levels, int stepsPerLevel)
{
    GameField& f = play->field();
    f.tap = &recorder;
    for (int level = 0; level < levels; ++level) {
        play->resetRound(ctx);
        const replay::ModeParts parts = play->parts();
        recorder.beginLevel(f, ctx, replay::tutorialStartOf(parts.tutorial), replay::measurePendingOf(parts.clean));
        for (int step = 0; step < stepsPerLevel && recorder.active(); ++step) {
            // With 5000 steps per level the pause falls at step 1666.
            if (step == stepsPerLevel / 3)
                pauseInTheMenu();
            if (parts.tutorial && parts.tutorial->toastShowing && step % 50 == 0)
                parts.tutorial->dismiss(ctx);
            scriptedInput(f, ctx, step, followBubble);
            f.Update(ctx, f.timeStep);
        }
        recorder.stop();
        // Without a reset request from the field, run ends after this level.
        if (!resetPending)
            break;
    }
    f.tap = nullptr;
}

void ScriptedSession::pauseInTheMenu()
{
    for (int i = 0; i < 37; ++i)
        randomRaw();
    play->field().aimX = 100;
    ctx.settings.particles = !ctx.settings.particles;
}

replay::Recording playDailyCourse(const CalendarDate& date, int difficulty)
{
    ScriptedSession session(ScreenCourse);
    session.ctx.course.generateDaily(date);
    session.ctx.difficulty = difficulty;
    session.run(Course::defaultRounds, 40000);
    // Cleared so that this course's last reset request does not reach later sessions.
    resetPending = false;
    return session.recorder.recording;
}
