/*
 * Plays the course mode on the shared game screen: the field takes the course's rules, and one
 * replay and one high score follow a course across all its levels. startRecording keeps a single
 * recording for each course generation, trimming and extending it level by level.
 * recordingComplete and highScoreResult accept that recording only once the course is over without
 * a restart. Each frame's overlay draws the throw count.
 */
#include "screens/screen_4.h"

#include <string>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "game/GameContext.h"
#include "gfx/GraphicsResources.h"
#include "state/Translation.h"

screen_4::screen_4(GameContext& ctx) : GameScreen(ctx, CourseMode::fieldRules()), course(field) {}

bool screen_4::needsFreshRound(const GameContext& ctx) const
{
    // A course made while another mode was played (which took the restart
    // request) must not go on from the old course's field and score.
    return ctx.restartRequested || (field.pool.size() == 0 && !ctx.course.isOver()) ||
           course.fieldIsStale(ctx);
}

void screen_4::startRecording(GameContext& ctx)
{
    replay::Recording& r = recorder.recording;
    // The recording is continued only while it is a course recording of this same course
    // generation; every other case falls through and starts a new recording.
    if (r.mode == ScreenCourse && recordedCourse == ctx.course.generation) {
        // The next level, or a restarted one in place of its first try.
        while (!r.levels.empty() && r.levels.back().courseLevel >= ctx.course.currentLevel)
            r.levels.pop_back();
        // If earlier levels remain, the new level is appended to the same recording; if none
        // remain, a fresh recording starts below.
        if (!r.levels.empty()) {
            recorder.beginLevel(field, ctx, {}, true);
            return;
        }
    }
    recordedCourse = ctx.course.generation;
    GameScreen::startRecording(ctx);
}

bool screen_4::recordingComplete(const GameContext& ctx) const
{
    return GameScreen::recordingComplete(ctx) && ctx.course.isOver() && !ctx.course.restarted;
}

std::optional<HighScore> screen_4::highScoreResult(GameContext& ctx)
{
    const Course& c = ctx.course;
    // Only a full course of the default round count, with exactly one throw count per level, gives
    // a high score.
    if (!recordingComplete(ctx) || c.rounds != Course::defaultRounds ||
        c.levelThrows.size() != static_cast<std::size_t>(c.rounds))
        return std::nullopt;
    HighScore result;
    result.mode = ScreenCourse;
    result.difficulty = ctx.difficulty;
    result.throws = c.totalThrows();
    result.score = c.totalPoints();
    return result;
}

void screen_4::onKeyPressed(int sfKeyCode, GameContext& ctx)
{
    if (sfKeyCode == sf::Keyboard::B || sfKeyCode == sf::Keyboard::V)
        ctx.audio.musicVolumeDown();
}

void screen_4::drawOverlay(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    throwsText.setFont(gfx.font);
    throwsText.setString(utf8Text(fill(tr("Throws: %d"), {std::to_string(ctx.throwCount)})));
    throwsText.setPosition(180.f, 723.f);
    target.draw(throwsText);
}
