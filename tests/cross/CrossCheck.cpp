// frothlet_cross_check DIR: plays the same rounds on whatever system it was
// built for and prints what decides them, so the Linux and the Windows builds
// can be compared line by line (scripts/test-windows.sh):
//   "field seed 0: HASH"            the field laid for a seed, before any step
//   "round NAME: HASH ... score N"  a scripted player's round, hashed along the way
//   "course CODE level I: ..."      the nine levels of a day's course code
// Each round is also written as a replay, DIR/NAME.replay, for the other
// system's frothlet-replay to verify.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "net/SessionState.h"
#include "state/Globals.h"
#include "state/QuietStdout.h"
#include "state/ScreenNumber.h"
#include "world/Course.h"
#include "world/Recorder.h"
#include "world/Recording.h"
#include "world/RoundReplay.h"
#include "world/SafeFile.h"
#include "world/Tutorial.h"

namespace {

std::string hashText(std::uint64_t hash)
{
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A player who throws at the first living microbe twice a second and keeps
// the paddle under the bubble.
void play(GameField& field, SessionState& ctx, int step)
{
    if (!field.bubbles.empty() && field.bubbles.back().body)
        ctx.paddleTarget = field.bubbles.back().body->GetPosition().x * 30.f;
    if (field.bubbleInPlay || field.throwBlocked || step % 30 != 0)
        return;
    for (const Microbe& m : field.pool.microbes) {
        if (!m.body || m.bursting || m.dead || m.points == 0)
            continue;
        field.aimX = static_cast<int>(m.body->GetPosition().x * 30.f);
        field.aimY = static_cast<int>(m.body->GetPosition().y * 30.f);
        field.buttonPressed();
        field.buttonReleased();
        return;
    }
}

struct Round {
    std::string line;
    replay::Recording recording;
};

// One level of `mode` from `seed`, played for up to `steps` fixed steps.
Round playRound(int mode, std::uint32_t seed, int steps)
{
    QuietStdout quiet;
    resetPending = false;
    SessionState ctx;
    ctx.difficulty = Casual;
    ctx.settings.inputDevice = DeviceMouse;
    ctx.settings.tutorialPlayed = mode == ScreenTutorial ? 0 : 1;
    ctx.settings.particles = true;
    ctx.levelSeed = seed;
    replay::ModeField modeField(ctx, mode);
    replay::RoundRecorder recorder;
    recorder.recording.mode = mode;
    recorder.recording.gameVersion = ctx.localVersion;
    GameField& field = modeField.field();
    field.tap = &recorder;
    modeField.resetRound(ctx);
    const replay::ModeParts parts = modeField.parts();
    recorder.beginLevel(field, ctx, replay::tutorialStartOf(parts.tutorial),
                        replay::measurePendingOf(parts.clean));
    for (int step = 0; step < steps && recorder.active(); ++step) {
        if (parts.tutorial && parts.tutorial->toastShowing && step % 50 == 0)
            parts.tutorial->dismiss(ctx);
        play(field, ctx, step);
        field.Update(ctx, field.timeStep);
    }
    recorder.stop();
    field.tap = nullptr;

    Round round;
    round.recording = recorder.recording;
    for (const replay::LevelRecording& level : round.recording.levels) {
        for (std::uint64_t hash : level.hashes)
            round.line += " " + hashText(hash);
        round.line += " final " + hashText(level.finalHash) + " score " + std::to_string(level.finalScore);
    }
    return round;
}

std::string fieldLine(int mode, std::uint32_t seed)
{
    QuietStdout quiet;
    resetPending = false;
    SessionState ctx;
    ctx.settings.tutorialPlayed = 1;
    replay::ModeField modeField(ctx, mode);
    ctx.levelSeed = seed;
    modeField.resetRound(ctx);
    return hashText(replay::stateHash(modeField.field(), ctx));
}

// The field a course lays for one of its levels.
std::string courseFieldLine(const Course& course, std::int32_t level)
{
    QuietStdout quiet;
    resetPending = false;
    SessionState ctx;
    ctx.settings.tutorialPlayed = 1;
    ctx.course = course;
    ctx.course.currentLevel = level;
    replay::ModeField modeField(ctx, ScreenCourse);
    modeField.resetRound(ctx);
    return hashText(replay::stateHash(modeField.field(), ctx));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: frothlet_cross_check DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool written = true;

    for (std::uint32_t seed : {0u, 1u})
        std::printf("field seed %u: %s\n", seed, fieldLine(ScreenInfinite, seed).c_str());
    std::printf("field tutorial: %s\n", fieldLine(ScreenTutorial, 0).c_str());

    struct Case {
        const char* name;
        int mode;
        std::uint32_t seed;
    };
    for (const Case& c : {Case{"seed-0", ScreenInfinite, 0}, Case{"seed-1", ScreenInfinite, 1},
                          Case{"tutorial", ScreenTutorial, 0}}) {
        const Round round = playRound(c.mode, c.seed, 3600);
        std::printf("round %s:%s\n", c.name, round.line.c_str());
        written = replaceFileSafely((dir / (std::string(c.name) + ".replay")).string(),
                                    replay::encode(round.recording)) && written;
    }

    // The course of one day: its code and the nine levels it lays.
    Course course;
    course.generateDaily(CalendarDate{2026, 12, 11});
    const std::string code = course.code();
    Course fromCode;
    fromCode.readCode(code);
    for (std::size_t i = 0; i < fromCode.levels.size(); ++i) {
        std::string groups;
        for (const MicrobeGroup& g : fromCode.levels[i])
            groups += " " + std::to_string(g.count) + "x" + std::to_string(g.type);
        std::printf("course %s level %zu:%s field %s\n", code.c_str(), i + 1, groups.c_str(),
                    courseFieldLine(fromCode, static_cast<std::int32_t>(i)).c_str());
    }
    std::fflush(stdout);
    return written ? 0 : 1;
}
