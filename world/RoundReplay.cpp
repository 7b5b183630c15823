/*
 * Builds a field for one mode without a window, lays a recorded level's start on it, and plays the
 * recorded steps through a LevelPlayback set as the field's tap until the playback is done or has
 * diverged. verify runs the levels in order, each on a fresh field, gathering the computed hashes,
 * throws and points into one Verdict and stopping at the first mismatch. The game's random source
 * is saved before the run and put back after it. keepRecording writes the last-round file and, for
 * a candidate, replaces the mode's best file when that file is missing, unreadable or scores
 * lower.
 */
#include "world/RoundReplay.h"

#include "world/PlayState.h"
#include "world/SafeFile.h"
#include "state/Globals.h"
#include "state/ScreenNumber.h"
#include "world/CleanMode.h"
#include "world/CourseMode.h"
#include "world/Tutorial.h"
#include "world/GameField.h"

namespace replay {

TutorialStart tutorialStartOf(const Tutorial* tutorial)
{
    // Without a tutorial the recorder gets TutorialStart's defaults.
    if (!tutorial)
        return {};
    return {tutorial->tutorialStep,    tutorial->stepsDone,       tutorial->toastPending, tutorial->toastShowing,
            tutorial->slowStep,        tutorial->restartTutorial, tutorial->endCountdown};
}

bool measurePendingOf(const CleanMode* clean)
{
    // Without clean mode the flag reads true, matching LevelRecording's default.
    return clean ? clean->measurePending : true;
}

void layLevelStart(GameField& field, PlayState& ctx, const LevelRecording& level, ModeParts parts)
{
    ctx.difficulty = level.difficulty;
    ctx.levelSeed = level.levelSeed;
    // The paddle and spawns go in before Reset so that Reset lays the round from them; the
    // counters are set after it, so the recorded values are the ones that stand.
    field.placePaddle(level.paddle);
    field.layNextRoundFrom(level.spawns);
    field.Reset(ctx);
    ctx.score = level.score;
    ctx.throwCount = level.throwCount;
    field.catcher.timer = level.catcherTimer;
    field.catcher.armed = level.catcherArmed;
    if (Tutorial* t = parts.tutorial) {
        const TutorialStart& s = level.tutorial;
        t->tutorialStep = s.step;
        t->stepsDone = s.stepsDone;
        t->toastPending = s.toastPending;
        t->toastShowing = s.toastShowing;
        t->slowStep = s.slowStep;
        t->restartTutorial = s.restartTutorial;
        t->endCountdown = s.endCountdown;
    }
    if (CleanMode* c = parts.clean)
        c->measurePending = level.measurePending;
    // Restored last, so any draws made by Reset or by the mode setup above cannot move the
    // recorded starting point.
    gameRandom().restore(level.random);
}

void connect(LevelPlayback& playback, ModeParts parts)
{
    if (Tutorial* t = parts.tutorial)
        playback.dismiss = [t](PlayState& ctx) { t->dismiss(ctx); };
}

namespace {

FieldRules rulesFor(int mode)
{
    if (mode == ScreenClean)
        return cleanFieldRules();
    if (mode == ScreenCourse)
        return CourseMode::fieldRules();
    return {};
}

}  // namespace

ModeField::ModeField(PlayState& ctx, int mode)
    : m_field(std::make_unique<GameField>(ctx, rulesFor(mode), mode == ScreenClean ? &cleanWaves() : nullptr))
{
    if (mode == ScreenTutorial)
        m_tutorial = std::make_unique<Tutorial>(*m_field);
    if (mode == ScreenCourse)
        m_course = std::make_unique<CourseMode>(*m_field);
    if (mode == ScreenClean) {
        m_clean = std::make_unique<CleanMode>(*m_field, DirtLayerAccess{});
        // Each count the clean mode asks for is answered by the playback's next recorded
        // measurement, in order; with no playback set, it answers nothing.
        m_clean->countWith([this]() -> std::optional<DirtCount> {
            if (!m_playback)
                return std::nullopt;
            const std::optional<Measurement> m = m_playback->nextMeasurement();
            if (!m)
                return DirtCount{1, 1};  // the recorded round measured nothing here: all dirt
            return DirtCount{m->dirty, m->total};
        });
    }
}

ModeField::~ModeField() = default;

void ModeField::resetRound(PlayState& ctx)
{
    if (m_tutorial)
        m_tutorial->Reset(ctx);
    else if (m_clean)
        m_clean->Reset(ctx);
    else if (m_course)
        m_course->Reset(ctx);
    else
        m_field->Reset(ctx);
}

std::int32_t playedBackScore(const LevelRecording& level, const GameField& field, const PlayState& ctx,
                             std::uint32_t roundsOverAtStart)
{
    // Example: a finished level with roundsOver 2 when laid and 3 now answers scoreAtRoundOver; an
    // unfinished level, or one whose round did not end during playback, answers ctx.score.
    return level.finished && field.roundsOver != roundsOverAtStart ? field.scoreAtRoundOver : ctx.score;
}

std::optional<std::uint32_t> levelDivergence(const LevelRecording& level, const LevelPlayback& playback,
                                             std::int32_t score, bool ended)
{
    // A hash mismatch found during playback wins; a wrong score or end is reported at the number
    // of steps played, after the last one.
    if (playback.divergedAt())
        return playback.divergedAt();
    if (score != level.finalScore || ended != level.finished)
        return playback.stepsPlayed();
    return std::nullopt;
}

namespace {

// Plays one level on a fresh field; answers whether it matched, and adds the
// hashes it computed.
bool verifyLevel(const LevelRecording& level, int mode, Verdict& verdict)
{
    PlayState ctx;
    // The replay must never write the player's settings.
    ctx.settings.tutorialPlayed = 1;
    ModeField mode_field(ctx, mode);
    GameField& field = mode_field.field();
    layLevelStart(field, ctx, level, mode_field.parts());
    LevelPlayback playback(level);
    connect(playback, mode_field.parts());
    mode_field.measureFrom(&playback);
    field.tap = &playback;

    // Taken before any step so playedBackScore can tell whether this playback ended a round.
    const std::uint32_t roundsOverAtStart = field.roundsOver;
    while (!playback.done() && !playback.divergedAt())
        field.Update(ctx, field.timeStep);
    field.tap = nullptr;
    verdict.hashes.insert(verdict.hashes.end(), playback.computedHashes().begin(), playback.computedHashes().end());

    const std::int32_t score = playedBackScore(level, field, ctx, roundsOverAtStart);
    // The global flag says whether the round ended; it is cleared so the next level does not
    // inherit it.
    const bool ended = resetPending;
    resetPending = false;
    if (const std::optional<std::uint32_t> step = levelDivergence(level, playback, score, ended)) {
        verdict.divergedAt = *step;
        return false;
    }
    // A course's points add up over its levels; other modes keep only this level's score.
    verdict.score = mode == ScreenCourse ? verdict.score + score : score;
    verdict.levelThrows.push_back(ctx.throwCount);
    verdict.levelPoints.push_back(score);
    return true;
}

}  // namespace

void keepRecording(const Recording& recording, const std::string& directoryPrefix, bool bestCandidate)
{
    if (recording.levels.empty())
        return;
    const std::string bytes = encode(recording);
    replaceFileSafely(directoryPrefix + lastRoundFile, bytes);
    if (!bestCandidate)
        return;
    const std::string bestPath = directoryPrefix + bestFileName(recording.mode);
    std::optional<Recording> best;
    if (const std::optional<std::string> old = readFile(bestPath))
        best = decode(*old, recording.gameVersion);
    // On equal scores the existing best replay is kept.
    if (!best || best->score() < recording.score())
        replaceFileSafely(bestPath, bytes);
}

Verdict verify(const Recording& recording)
{
    Verdict verdict;
    const MersenneTwister::State random = gameRandom().state();
    verdict.ok = true;
    for (std::size_t i = 0; i < recording.levels.size(); ++i) {
        verdict.level = i;
        if (!verifyLevel(recording.levels[i], recording.mode, verdict)) {
            verdict.ok = false;
            break;
        }
    }
    // Verifying leaves the live game's random source exactly as it found it.
    gameRandom().restore(random);
    return verdict;
}

std::uint64_t divergedStep(const Recording& recording, const Verdict& verdict)
{
    std::uint64_t step = verdict.divergedAt;
    // Example: divergedAt 10 in level 2, after levels of 100 and 50 steps, gives step 160.
    for (std::size_t i = 0; i < verdict.level && i < recording.levels.size(); ++i)
        step += recording.levels[i].steps.size();
    return step;
}

std::string divergedLine(const Recording& recording, const Verdict& verdict)
{
    return "replay diverged at step " + std::to_string(divergedStep(recording, verdict));
}

}  // namespace replay
