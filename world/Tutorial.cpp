/*
 * Drives the tutorial as a listener on a game field. Hit and paddle callbacks move tutorialStep
 * from 0 to 4 through advance, which records the step and queues a slow-down. fixedStep then slows
 * the field until it freezes on a toast, which dismiss clears with a fresh field at the same step.
 * Once the round is won, roundEnd counts down 300 steps and finish sends the player to the
 * tutorial-complete page with Infinite selected.
 */
#include "world/Tutorial.h"

#include <cstdio>
#include <cstdlib>

#include "world/PlayState.h"
#include "state/Globals.h"
#include "state/Settings.h"
#include "state/ScreenNumber.h"
#include "world/GameField.h"
#include "world/MicrobeTypes.h"

Tutorial::Tutorial(GameField& field) : m_field(field)
{
    field.setListener(this);
    m_field.comboCount = 0;
}

Tutorial::~Tutorial()
{
    m_field.dropListener(this);
}

bool Tutorial::populate(MicrobePool& pool, PlayState&)
{
    generateField(pool, 2u, 10);
    return true;
}

bool Tutorial::hitRaisesCombo(const Microbe& m)
{
    return tutorialStep == 3 && m.type <= 999;
}

void Tutorial::paddleTouched(PlayState& ctx)
{
    if (tutorialStep == 2)
        advance(ctx, 2);
}

bool Tutorial::playsStep(PlayState& ctx)
{
    fixedStep(ctx);
    return true;
}

void Tutorial::Reset(PlayState& ctx)
{
    endCountdown = 300;
    if (restartTutorial) {
        tutorialStep = 0;
        stepsDone = 0;
        toastShowing = false;
        // A slow-down under way belongs to the old run.
        toastPending = false;
        slowStep = normalStep;
    }
    // This is set after the check, so a false from dismiss lasts for this one Reset only. The next
    // Reset starts over from step 0 unless dismiss clears it again.
    restartTutorial = true;
    m_field.Reset(ctx);
}

void Tutorial::advance(PlayState& ctx, int from)
{
    // stepsDone keeps one bit per finished step, which stepDone reads. Settings are written only
    // once, when the first bit lands while tutorialPlayed is still 0.
    stepsDone |= stepBits[from];
    tutorialStep = from + 1;
    toastPending = true;
    if (stepsDone != 0 && ctx.settings.tutorialPlayed == 0) {
        ctx.settings.tutorialPlayed = 1;
        ctx.writeSettings();
    }
}

void Tutorial::hitScored(PlayState& ctx, const Microbe& m, int hitBy)
{
    if (tutorialStep == 0 && hitBy == HitByBubble && m.points > 0)
        advance(ctx, 0);
    else if (tutorialStep == 1 && hitBy == HitByBurst)
        advance(ctx, 1);
    else if (tutorialStep == 3 && m_field.comboCount >= 2)
        advance(ctx, 3);
}

void Tutorial::fixedStep(PlayState& ctx)
{
    if (toastShowing)
        return;  // frozen until the player clicks
    if (!toastPending) {
        m_field.Logic(ctx, static_cast<float>(m_field.timeStep));
        return;
    }
    m_field.Logic(ctx, slowStep);
    // Starting from 1/60 s, 39 steps of shrinking by 0.9 bring slowStep below frozenBelow (0.9^39
    // is about 1/61), and only then does the toast show.
    slowStep *= 0.9f;
    if (slowStep >= frozenBelow)
        return;
    if (tutorialStep == 4) {
        // The closing message: the game runs on at a sixtieth of its speed.
        toastShowing = false;
        m_field.roundWon = true;
        slowStep = frozenBelow;
        toastPending = true;
        return;
    }
    toastShowing = true;
    toastPending = false;
    slowStep = normalStep;
}

void Tutorial::dismiss(PlayState& ctx)
{
    if (!toastShowing)
        return;
    toastShowing = false;
    restartTutorial = false;
    if (m_field.tap)
        m_field.tap->dismissed();
    Reset(ctx);
}

bool Tutorial::endsRound(PlayState& ctx)
{
    roundEnd(ctx);
    return true;
}

void Tutorial::roundEnd(PlayState& ctx)
{
    // An endCountdown of 300 means the closing countdown has not begun, so a field that is cleared
    // during the countdown is not laid out again.
    if (m_field.clearedAndQuiet(ctx) && !resetPending && endCountdown == 300) {
        // A cleared practice field is simply laid out again; the step stays.
        restartTutorial = false;
        Reset(ctx);
    }
    if (tutorialStep == 4)
        m_field.roundWon = true;
    if (!m_field.roundWon)
        return;
    if (endCountdown == 300) {
        ctx.soundCues.effect(SoundEffect::Win);
        ctx.soundCues.fadeOut();
    }
    --endCountdown;
    if (endCountdown == 0)
        finish(ctx);
}

void Tutorial::finish(PlayState& ctx)
{
    std::fputs("Level over\n", stdout);
    std::fflush(stdout);
    resetPending = true;
    m_field.hue = std::rand() % 360;
    for (Microbe& m : m_field.pool.microbes) {
        m.dead = true;
        m.bursting = false;
    }
    ctx.requestedPage = PageTutorialComplete;
    ctx.selectedMode = ScreenInfinite;
    // The loop has no break, so the last matching entry wins; if no entry matches, modeIndex keeps
    // its old value.
    for (std::size_t i = 0; i < ctx.modeList.size(); ++i)
        if (ctx.modeList[i] == ScreenInfinite)
            ctx.modeIndex = static_cast<int>(i);
    toastShowing = false;
    toastPending = false;
    slowStep = normalStep;
    ctx.soundCues.menuTune();
}
