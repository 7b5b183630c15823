/*
 * Captures a round as a start snapshot plus one input record per step, and plays such a record
 * back into a field. inputOf and applyInput copy the same fields in opposite directions, so a
 * replayed step gets exactly what the recorded step saw. RoundRecorder, called around each step,
 * stores the inputs, any random-state change made between steps, periodic state hashes and the
 * clean-mode measurements taken inside a step. LevelPlayback uses them in the same order and
 * remembers the first step at which the field's hash or measurements stop matching.
 */
#include "world/Recorder.h"

#include "world/PlayState.h"
#include "state/Globals.h"

namespace replay {

StepInput inputOf(const GameField& field, const PlayState& ctx)
{
    StepInput in;
    in.aimX = field.aimX;
    in.aimY = field.aimY;
    in.paddleTarget = ctx.paddleTarget;
    in.throwRequested = field.throwRequested;
    in.buttonHeld = field.buttonHeld;
    in.held = field.held;
    in.device = ctx.settings.inputDevice;
    in.sensitivity = ctx.settings.sensitivity;
    in.particles = ctx.settings.particles;
    in.velocityIterations = ctx.settings.velocityIterations;
    in.positionIterations = ctx.settings.positionIterations;
    in.hue = field.hue;
    in.cleanedPercent = ctx.cleanedPercent;
    return in;
}

// Must set every field inputOf reads; a field left out would replay with whatever value it holds
// at playback time.
void applyInput(const StepInput& in, GameField& field, PlayState& ctx)
{
    field.aimX = in.aimX;
    field.aimY = in.aimY;
    ctx.paddleTarget = in.paddleTarget;
    field.throwRequested = in.throwRequested;
    field.buttonHeld = in.buttonHeld;
    field.held = in.held;
    ctx.settings.inputDevice = in.device;
    ctx.settings.sensitivity = in.sensitivity;
    ctx.settings.particles = in.particles;
    ctx.settings.velocityIterations = in.velocityIterations;
    ctx.settings.positionIterations = in.positionIterations;
    field.hue = in.hue;
    ctx.cleanedPercent = in.cleanedPercent;
}

// ---- recording -------------------------------------------------------------

void RoundRecorder::beginLevel(const GameField& field, const PlayState& ctx, const TutorialStart& tutorial,
                               bool measurePending)
{
    // Only a field that has not stepped yet can be recorded; otherwise nothing is appended and
    // every hook below does nothing until the next beginLevel.
    m_active = field.stepCount == 0;
    if (!m_active)
        return;  // a round already under way cannot be replayed from here
    LevelRecording next;
    next.difficulty = ctx.difficulty;
    next.levelSeed = ctx.levelSeed;
    next.score = ctx.score;
    next.throwCount = ctx.throwCount;
    next.catcherTimer = field.catcher.timer;
    next.catcherArmed = field.catcher.armed;
    next.measurePending = measurePending;
    next.courseLevel = ctx.course.currentLevel;
    next.spawns = field.roundStart().spawns;
    next.paddle = field.roundStart().paddle;
    next.random = gameRandom().state();
    next.tutorial = tutorial;
    // The start state's hash and score stand as the final ones until a step runs, so a level with
    // no steps still has both.
    next.finalHash = stateHash(field, ctx);
    next.finalScore = ctx.score;
    recording.levels.push_back(std::move(next));
    // Set to the start state, so the first step stores a jump only if something drew random
    // numbers between laying the level and stepping it.
    m_randomAfterLast = level().random;
    m_dismissPending = false;
    m_insideStep = false;
}

void RoundRecorder::beforeStep(GameField& field, PlayState& ctx)
{
    if (!m_active)
        return;
    // Past the step limit the level stays in the recording, unfinished, and recording stops.
    if (level().steps.size() >= maxSteps) {
        m_active = false;
        return;
    }
    StepInput in = inputOf(field, ctx);
    // A dismissal reported between steps rides on the next step's input and is then cleared.
    in.dismiss = m_dismissPending;
    m_dismissPending = false;
    const auto step = static_cast<std::uint32_t>(level().steps.size());
    const MersenneTwister::State now = gameRandom().state();
    // The random state moved outside any step, so the new state is stored with this step for the
    // playback to restore.
    if (!(now == m_randomAfterLast))
        level().jumps.push_back({step, now});
    level().steps.push_back(in);
    // Kept to tell, after the step, whether this very step ended a round.
    m_roundsOverBefore = field.roundsOver;
    m_insideStep = true;
}

void RoundRecorder::afterStep(GameField& field, PlayState& ctx)
{
    if (!m_active)
        return;
    m_insideStep = false;
    m_randomAfterLast = gameRandom().state();
    LevelRecording& current = level();
    current.finalHash = stateHash(field, ctx);
    current.finalScore = ctx.score;
    // Hash k, counting from 0, is the state after step (k+1) times hashInterval: with an interval
    // of 60, steps 60 and 120 give hashes 0 and 1, which the playback's i - 1 lookup expects.
    if (current.steps.size() % hashInterval == 0)
        current.hashes.push_back(current.finalHash);
    if (resetPending) {
        // The round is over. Its score is the one it ended with, before a
        // mode's round-over steps put the counter back to 0.
        if (field.roundsOver != m_roundsOverBefore)
            current.finalScore = field.scoreAtRoundOver;
        current.finished = true;
        m_active = false;
    }
}

void RoundRecorder::measured(std::uint64_t dirty, std::uint64_t total)
{
    // A measurement between steps (on pausing) only shows the share; the
    // next step's input carries it.
    if (!m_active || !m_insideStep)
        return;
    // The step that beforeStep just pushed, which is the one now running.
    const auto step = static_cast<std::uint32_t>(level().steps.size() - 1);
    level().measurements.push_back({step, dirty, total});
}

// ---- playing back ----------------------------------------------------------

void LevelPlayback::beforeStep(GameField& field, PlayState& ctx)
{
    if (done())
        return;
    const StepInput& in = m_level.steps[m_step];
    // The recorded click goes through the mode's callback; with no callback set it is skipped.
    if (in.dismiss && dismiss)
        dismiss(ctx);
    // Every jump recorded at or before this step is restored in order, so the last of them sets
    // the random state the step starts from.
    while (m_nextJump < m_level.jumps.size() && m_level.jumps[m_nextJump].step <= m_step) {
        gameRandom().restore(m_level.jumps[m_nextJump].state);
        ++m_nextJump;
    }
    applyInput(in, field, ctx);
}

void LevelPlayback::afterStep(GameField& field, PlayState& ctx)
{
    if (done())
        return;
    ++m_step;
    // Measurements left over from this step mean the round went another way.
    if (m_nextMeasurement < m_level.measurements.size() && m_level.measurements[m_nextMeasurement].step < m_step)
        diverge();
    // A hash is computed only where the recording kept one, and once more after the last step.
    const bool kept = m_step % hashInterval == 0;
    if (!kept && !done())
        return;
    const std::uint64_t hash = stateHash(field, ctx);
    m_computed.push_back(hash);
    const std::size_t i = m_step / hashInterval;
    // After step 120 with an interval of 60, i is 2 and the hash is checked against hashes[1];
    // kept hashes missing from the recording leave that step unchecked.
    if (kept && i >= 1 && i - 1 < m_level.hashes.size() && hash != m_level.hashes[i - 1])
        diverge();
    if (done() && hash != m_level.finalHash)
        diverge();
}

std::optional<Measurement> LevelPlayback::nextMeasurement()
{
    // The measurement must belong to the step now running, since m_step has not advanced yet;
    // another step, or none left, marks divergence and gives no value.
    if (m_nextMeasurement >= m_level.measurements.size() ||
        m_level.measurements[m_nextMeasurement].step != m_step) {
        diverge();
        return std::nullopt;
    }
    return m_level.measurements[m_nextMeasurement++];
}

}  // namespace replay
