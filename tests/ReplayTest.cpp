// Replays: a scripted player plays rounds of every single-player mode while
// the recorder writes them down; the file made from that recording must play
// back to the same hashes and score, a changed input must show up where it
// was changed, and damaged files must be refused.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "net/SessionState.h"
#include "state/Globals.h"
#include "state/ScreenNumber.h"
#include "world/CleanMode.h"
#include "world/RoundReplay.h"
#include "world/Tutorial.h"
#include "world/Recorder.h"
#include "tests/ScriptedSession.h"

namespace {

using replay::Recording;

// Keeps the field's report lines out of the test's output, however the test ends.
struct QuietOutput {
    QuietOutput() { testing::internal::CaptureStdout(); }
    ~QuietOutput() { testing::internal::GetCapturedStdout(); }
};

// The first step from `from` on that made a throw: a request is only ever
// taken while no bubble is in play.
std::size_t firstThrow(const replay::LevelRecording& level, std::size_t from)
{
    for (std::size_t i = from; i < level.steps.size(); ++i)
        if (level.steps[i].throwRequested)
            return i;
    return level.steps.size();
}

Recording throughTheFile(const Recording& r)
{
    std::optional<Recording> read = replay::decode(replay::encode(r), GameState().localVersion);
    EXPECT_TRUE(read.has_value());
    return read ? *read : Recording{};
}

class EveryMode : public ::testing::TestWithParam<int> {};

TEST_P(EveryMode, RecordedRoundsReplayToTheSameHashesAndScore)
{
    std::optional<QuietOutput> quiet(std::in_place);
    ScriptedSession session(GetParam());
    session.run(GetParam() == ScreenCourse ? 2 : 1, 5000);
    const Recording recorded = session.recorder.recording;
    const std::int32_t playedScore = session.ctx.score;
    const Recording read = throughTheFile(recorded);
    const replay::Verdict first = replay::verify(read);
    const replay::Verdict second = replay::verify(read);
    quiet.reset();

    ASSERT_FALSE(recorded.levels.empty());
    const replay::LevelRecording& last = recorded.levels.back();
    EXPECT_GT(last.steps.size(), 300u);
    EXPECT_FALSE(last.jumps.empty()) << "the pause in the menu moved the random source";
    EXPECT_TRUE(first.ok) << "level " << first.level << " diverged at step " << first.divergedAt;
    EXPECT_EQ(first.score, read.score());
    if (!last.finished && GetParam() != ScreenCourse) {
        EXPECT_EQ(first.score, playedScore);
    }
    EXPECT_GT(read.score(), 0);
    // The same recording plays back to the same hashes, bit for bit.
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_GE(first.hashes.size(), last.hashes.size());
    if (GetParam() == ScreenCourse) {
        EXPECT_EQ(recorded.levels.size(), 2u) << "the scripted player finishes the first level";
        EXPECT_TRUE(recorded.levels.front().finished);
    }
    if (GetParam() == ScreenTutorial) {
        EXPECT_TRUE(std::any_of(last.steps.begin(), last.steps.end(),
                                [](const replay::StepInput& s) { return s.dismiss; }));
    }
    if (GetParam() == ScreenClean) {
        EXPECT_FALSE(last.measurements.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(ScreenTutorial, ScreenInfinite, ScreenCourse, ScreenClean),
                         [](const auto& info) {
                             switch (info.param) {
                             case ScreenTutorial:
                                 return std::string("Tutorial");
                             case ScreenCourse:
                                 return std::string("Course");
                             case ScreenClean:
                                 return std::string("Clean");
                             default:
                                 return std::string("Infinite");
                             }
                         });

TEST(Replay, AChangedInputDivergesAtTheFirstHashAfterIt)
{
    std::optional<QuietOutput> quiet(std::in_place);
    ScriptedSession session(ScreenInfinite);
    // A player who lets the bubble fall, so throws follow one another.
    session.followBubble = false;
    session.run(1, 1500);
    Recording changed = session.recorder.recording;
    replay::LevelRecording& level = changed.levels.front();
    const std::size_t at = firstThrow(level, 100);
    if (at < level.steps.size())
        level.steps[at].aimX += 40;
    const replay::Verdict verdict = replay::verify(throughTheFile(changed));
    const replay::Verdict untouched = replay::verify(throughTheFile(session.recorder.recording));
    quiet.reset();

    ASSERT_LT(at, level.steps.size());
    EXPECT_TRUE(untouched.ok);
    EXPECT_FALSE(verdict.ok);
    // The throw at step `at` flies elsewhere; the next kept hash tells.
    EXPECT_EQ(verdict.divergedAt, (at / replay::hashInterval + 1) * replay::hashInterval) << "changed step " << at;
}

TEST(Replay, WhatRandGivesChangesNothingAReplayDecides)
{
    // Screen shake, pitches and hues draw from rand(), which the menu, the
    // music and the field draw from whenever they like: a round must play
    // back the same whatever rand() gives.
    std::optional<QuietOutput> quiet(std::in_place);
    const MersenneTwister::State random = gameRandom().state();
    ScriptedSession session(ScreenInfinite);
    GameField& f = session.play->field();
    f.tap = &session.recorder;
    session.play->resetRound(session.ctx);
    // The bubble has just passed the catcher: every hit in the next ten seconds shakes the view.
    f.catcher.timer = 600;
    f.catcher.armed = false;
    session.recorder.beginLevel(f, session.ctx, {}, true);
    int shakenSteps = 0;
    for (int step = 0; step < 1500; ++step) {
        scriptedInput(f, session.ctx, step, true);
        f.Update(session.ctx, f.timeStep);
        shakenSteps += f.viewShake > 0 ? 1 : 0;
    }
    session.recorder.stop();
    f.tap = nullptr;
    const Recording recorded = throughTheFile(session.recorder.recording);
    const replay::Verdict plain = replay::verify(recorded);

    // Again, with rand() seeded afresh before every step.
    const replay::LevelRecording& level = recorded.levels.front();
    SessionState ctx;
    ctx.settings.tutorialPlayed = 1;
    replay::ModeField other(ctx, ScreenInfinite);
    replay::layLevelStart(other.field(), ctx, level, other.parts());
    replay::LevelPlayback playback(level);
    other.field().tap = &playback;
    int shakenInReplay = 0;
    for (unsigned step = 0; !playback.done(); ++step) {
        std::srand(step * 7919u + 13u);
        other.field().Update(ctx, other.field().timeStep);
        shakenInReplay += other.field().viewShake > 0 ? 1 : 0;
    }
    other.field().tap = nullptr;
    resetPending = false;
    gameRandom().restore(random);
    quiet.reset();

    EXPECT_GT(shakenSteps, 0) << "the round should have shaken the view";
    EXPECT_EQ(shakenInReplay, shakenSteps);
    EXPECT_TRUE(plain.ok) << "diverged at step " << plain.divergedAt;
    EXPECT_FALSE(playback.divergedAt()) << "diverged at step " << *playback.divergedAt();
    EXPECT_EQ(playback.computedHashes(), plain.hashes);
}

TEST(Replay, DamagedTruncatedAndForeignFilesAreRefused)
{
    std::optional<QuietOutput> quiet(std::in_place);
    ScriptedSession session(ScreenInfinite);
    session.run(1, 400);
    quiet.reset();
    const std::string version = session.ctx.localVersion;
    const std::string bytes = replay::encode(session.recorder.recording);
    ASSERT_TRUE(replay::decode(bytes, version));

    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, bytes.size() / 2,
                            bytes.size() - 9, bytes.size() - 1})
        EXPECT_FALSE(replay::decode(bytes.substr(0, cut), version)) << "cut to " << cut;
    std::string flipped = bytes;
    flipped[bytes.size() / 3] ^= 0x10;
    EXPECT_FALSE(replay::decode(flipped, version));
    EXPECT_FALSE(replay::decode(bytes + "x", version));
    EXPECT_FALSE(replay::decode(bytes, version + "b")) << "a replay of another version";
    std::mt19937 noise(7);
    std::string garbage(bytes.size(), '\0');
    for (char& c : garbage)
        c = static_cast<char>(noise());
    EXPECT_FALSE(replay::decode(garbage, version));
    EXPECT_FALSE(replay::decode("FROTHREC" + garbage, version));
}

TEST(Replay, TheLastRoundIsKeptAndTheBestOnlyWhenBeaten)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "frothlet-replay-keep";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string prefix = dir.string() + "/";
    const std::string version = GameState().localVersion;
    auto scored = [&](std::int32_t score) {
        Recording r;
        r.gameVersion = version;
        r.levels.emplace_back();
        r.levels.back().finished = true;
        r.levels.back().finalScore = score;
        return r;
    };
    auto scoreIn = [&](const char* name) -> std::int64_t {
        const auto bytes = replay::readFile(prefix + name);
        const auto r = bytes ? replay::decode(*bytes, version) : std::nullopt;
        return r ? r->score() : -1;
    };

    replay::keepRecording(scored(300), prefix, true);
    replay::keepRecording(scored(100), prefix, true);
    EXPECT_EQ(scoreIn("last-round.frothrec"), 100);
    EXPECT_EQ(scoreIn("best-infinite.frothrec"), 300);
    replay::keepRecording(scored(900), prefix, false);
    EXPECT_EQ(scoreIn("best-infinite.frothrec"), 300) << "an unfinished round is never the best";
    replay::keepRecording(scored(500), prefix, true);
    EXPECT_EQ(scoreIn("best-infinite.frothrec"), 500);
    EXPECT_FALSE(std::filesystem::exists(prefix + "last-round.frothrec.tmp"));
    std::filesystem::remove_all(dir);
}

}  // namespace
