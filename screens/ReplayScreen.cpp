/*
 * Replays a recording file inside an ordinary game screen of the recorded mode. Run reads and
 * decodes the file, and a refused file only prints a line. Otherwise KeptGame snapshots the shared
 * game state for the block, a screen is built, and watchLevel plays each level from the requested
 * one until a level is escaped or the window closes. Each level is driven by a LevelPlayback set
 * as the field's tap instead of the player, and its score and first divergence add into Watched,
 * reported once the recording is watched to the end.
 */
#include "screens/ReplayScreen.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include "game/GameContext.h"
#include "app/platform.h"
#include "state/Globals.h"
#include "game/FrameLoop.h"
#include "world/CleanMode.h"
#include "screens/GameScreen.h"
#include "world/RoundReplay.h"
#include "screens/screen_2.h"
#include "screens/screen_4.h"
#include "screens/screen_5.h"

namespace {

// How long the last picture of a level stays before the next one (or the page).
constexpr double holdSeconds = 2.0;

// Everything of the game that a replayed field writes to, put back as it was
// once the replay is over: the round the player left is the one they go on with.
class KeptGame {
public:
    // Everything is copied before tutorialPlayed is changed, so the destructor also undoes that
    // change.
    explicit KeptGame(GameContext& ctx)
        : m_ctx(ctx), m_settings(ctx.settings), m_course(ctx.course), m_random(gameRandom().state()),
          m_resetPending(resetPending)
    {
        m_counts = {ctx.score, ctx.throwCount, ctx.totalMicrobes, ctx.remainingMicrobes, ctx.difficulty,
                    ctx.requestedPage, ctx.selectedMode, ctx.modeIndex, ctx.aimPulse};
        m_levelSeed = ctx.levelSeed;
        m_remainingFraction = ctx.remainingFraction;
        m_paddleTarget = ctx.paddleTarget;
        m_cleanedPercent = ctx.cleanedPercent;
        m_restartRequested = ctx.restartRequested;
        m_paused = ctx.paused;
        // A replayed tutorial must not write the settings file.
        ctx.settings.tutorialPlayed = 1;
    }
    // Runs when Run's replay block exits, however the watching ended, putting each copied value
    // back.
    ~KeptGame()
    {
        GameContext& ctx = m_ctx;
        ctx.settings = m_settings;
        ctx.course = m_course;
        gameRandom().restore(m_random);
        resetPending = m_resetPending;
        ctx.score = m_counts[0];
        ctx.throwCount = m_counts[1];
        ctx.totalMicrobes = m_counts[2];
        ctx.remainingMicrobes = m_counts[3];
        ctx.difficulty = m_counts[4];
        ctx.requestedPage = m_counts[5];
        ctx.selectedMode = m_counts[6];
        ctx.modeIndex = m_counts[7];
        ctx.aimPulse = m_counts[8];
        ctx.levelSeed = m_levelSeed;
        ctx.remainingFraction = m_remainingFraction;
        ctx.paddleTarget = m_paddleTarget;
        ctx.cleanedPercent = m_cleanedPercent;
        ctx.restartRequested = m_restartRequested;
        ctx.paused = m_paused;
    }
    KeptGame(const KeptGame&) = delete;
    KeptGame& operator=(const KeptGame&) = delete;

private:
    GameContext& m_ctx;
    GameSettings m_settings;
    Course m_course;
    MersenneTwister::State m_random;
    bool m_resetPending;
    // The order is score, throws, total, remaining, difficulty, page, selected mode, mode index,
    // aim pulse. The constructor and destructor must use the same indices.
    std::array<int, 9> m_counts{};
    std::uint32_t m_levelSeed = 0;
    float m_remainingFraction = 1.f;
    float m_paddleTarget = 0.f;
    float m_cleanedPercent = 0.f;
    bool m_restartRequested = false;
    bool m_paused = false;
};

// Any mode not listed, Infinite included, gets screen_3. The clean screen keeps a reference to
// layer, which Run declares before the screen so it is destroyed after it.
std::unique_ptr<GameScreen> screenFor(int mode, GameContext& ctx, sf::RenderTexture& layer)
{
    switch (mode) {
    case ScreenTutorial: return std::make_unique<screen_2>(ctx);
    case ScreenCourse: return std::make_unique<screen_4>(ctx);
    case ScreenClean: return std::make_unique<screen_5>(ctx, layer);
    default: return std::make_unique<screen_3>(ctx);
    }
}

// A fresh dirt layer, as a clean round starts on.
void layFreshDirt(sf::RenderTexture& layer)
{
    // The texture is created only while it has no size. If creation fails, the layer is left
    // untouched.
    if (layer.getSize().x == 0 && !layer.create(1010, 617))
        return;
    layer.clear(sf::Color(97, 83, 48, 100));
    layer.setSmooth(true);
    layer.display();
}

enum class Watch { Ended, Escaped, Closed };

// What the watched levels showed against their recording, reported once the
// whole recording has been watched, in the verifier's words.
struct Watched {
    // Only the first diverging level sets this, as a step count across the whole recording.
    std::optional<std::uint64_t> divergedAt;  // steps into the recording
    std::int64_t score = 0;
};

// Plays one level to its end, holding the last picture its player saw a moment.
Watch watchLevel(GameScreen& screen, const replay::Recording& recording, std::size_t index, GraphicsResources& gfx,
                 GameContext& ctx, int& speed, Watched& watched)
{
    const replay::LevelRecording& level = recording.levels[index];
    sf::RenderWindow& window = *ctx.window;
    const replay::ModeParts parts = screen.modeParts();
    // The field is laid at the level's recorded starting state before any step is replayed.
    replay::layLevelStart(screen.field, ctx, level, parts);
    replay::LevelPlayback playback(level);
    // Playback stops short of the final step, so the last picture can be held before the round
    // ends.
    playback.holdLast();
    replay::connect(playback, parts);
    if (parts.clean)
        parts.clean->countWith([&playback]() -> std::optional<DirtCount> {
            const std::optional<replay::Measurement> m = playback.nextMeasurement();
            return m ? DirtCount{m->dirty, m->total} : DirtCount{1, 1};
        });
    screen.field.tap = &playback;
    // The round-over count at the start lets playedBackScore judge what this level alone added.
    const std::uint32_t roundsOverAtStart = screen.field.roundsOver;
    screen.beginShowing(gfx, ctx);
    sf::Clock frameClock;
    double held = 0.0;
    Watch result = Watch::Ended;
    while (window.isOpen()) {
        sf::Event event;
        bool leave = false;
        platform::pumpMessages(window);
        while (ctx.nextEvent(event)) {
            if (event.type == sf::Event::Closed) {
                result = Watch::Closed;
                leave = true;
            } else if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape) {
                result = Watch::Escaped;
                leave = true;
            } else if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Space) {
                // speed is a reference, so the doubled speed carries on into the following levels.
                speed = speed == 1 ? 2 : 1;
            }
        }
        if (leave)
            break;
        // The scaled frame time steps the field faster at speed 2.
        const double dt = cappedFrameSeconds(frameClock) * speed;
        if (!playback.done() && !playback.atLast()) {
            screen.field.Update(ctx, dt);
            ctx.playSoundCues();
        } else if ((held += dt) >= holdSeconds * speed)
            break;
        screen.drawFrame(window, gfx, ctx);
        ctx.showFrame();
    }
    // The step that ends the round, unseen, as it was when it was played.
    playback.releaseLast();
    // The ending step is taken only when the level was watched out, not after Escape or a close.
    if (result == Watch::Ended && playback.atLast())
        screen.field.Update(ctx, screen.field.timeStep);
    // playback is local to this call, so the field must not keep pointing at it, nor may the clean
    // part keep a counter that captures it.
    screen.field.tap = nullptr;
    if (parts.clean)
        parts.clean->countWith({});
    if (playback.done()) {
        const std::int32_t score = replay::playedBackScore(level, screen.field, ctx, roundsOverAtStart);
        const std::optional<std::uint32_t> diverged = replay::levelDivergence(level, playback, score, resetPending);
        if (diverged && !watched.divergedAt) {
            // A step within this level becomes a step within the recording by adding the steps of
            // all earlier levels. With 300 and 250 earlier steps, step 40 here becomes 590.
            std::uint64_t step = *diverged;
            for (std::size_t i = 0; i < index; ++i)
                step += recording.levels[i].steps.size();
            watched.divergedAt = step;
        }
        // Only levels played to their end add to the score.
        watched.score += score;
    }
    return result;
}

}  // namespace

int ReplayScreen::Run(GraphicsResources& gfx, GameContext& ctx)
{
    const ReplayRequest request = ctx.replayRequest;
    // The request is cleared at once, so it is not replayed on the next visit.
    ctx.replayRequest.pending = false;
    std::optional<replay::Recording> recording;
    if (const std::optional<std::string> bytes = replay::readFile(request.path))
        recording = replay::decode(*bytes, ctx.localVersion);
    Watch how = Watch::Ended;
    if (!recording) {
        std::fputs(replay::refusedLine, stdout);
        std::fflush(stdout);
    } else {
        KeptGame kept(ctx);
        sf::RenderTexture layer;
        if (recording->mode == ScreenClean)
            layFreshDirt(layer);
        std::unique_ptr<GameScreen> screen = screenFor(recording->mode, ctx, layer);
        int speed = 1;
        Watched watched;
        // The first level is clamped to the last one. Asking for level 5 of a 3-level recording
        // starts at index 2.
        const std::size_t first = std::min(request.firstLevel, recording->levels.size() - 1);
        // Stops at the first level that ends any way other than Watch::Ended.
        for (std::size_t i = first; i < recording->levels.size() && how == Watch::Ended; ++i)
            how = watchLevel(*screen, *recording, i, gfx, ctx, speed, watched);
        // Watched to the end: the game says whether it saw the round that was played.
        if (how == Watch::Ended) {
            if (watched.divergedAt)
                std::printf("replay diverged at step %llu\n", static_cast<unsigned long long>(*watched.divergedAt));
            else
                std::printf("replay ok %lld\n", static_cast<long long>(watched.score));
            std::fflush(stdout);
        }
    }
    // A window close is passed on as -1 rather than returning to a page.
    if (how == Watch::Closed)
        return -1;
    ctx.requestedPage = request.returnPage;
    ctx.audio.enterMenuMusic();
    return ScreenMenu;
}
