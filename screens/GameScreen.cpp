/*
 * Runs one round of a single-player mode. Run resets the round when asked and starts a recording
 * for a freshly laid round. It then prepares the window and hands playFrames three callbacks:
 * event handling, stepping through advance, and drawing. advance copies held input into the field,
 * steps it, and once resetPending is set it writes the replay, enters the high score and hands
 * over to the menu. Subclasses change behaviour only through the virtual hooks, and screen_3
 * supplies one high-score entry that grows over the fields of an Infinite game.
 */
#include "screens/GameScreen.h"

#include <algorithm>
#include <ctime>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "game/GameContext.h"
#include "state/Globals.h"
#include "game/FrameLoop.h"
#include "app/platform.h"
#include "gfx/GraphicsResources.h"
#include "screens/ControlInput.h"
#include "screens/FieldDrawing.h"
#include "screens/SymbolDrawing.h"

GameScreen::GameScreen(GameContext& ctx, FieldRules rules, FieldListener* firstField)
    : field(ctx, rules, firstField)
{
    // Every step the field takes is reported to this recorder, so the recording follows play from
    // the first Update.
    field.tap = &recorder;
    frameClock.restart();
    secondClock.restart();
}

bool GameScreen::needsFreshRound(const GameContext& ctx) const
{
    return ctx.restartRequested;
}

bool GameScreen::recordingComplete(const GameContext&) const
{
    const replay::Recording& r = recorder.recording;
    // An empty recording never counts as complete, so offerHighScore then passes no replay bytes.
    return !r.levels.empty() && r.levels.back().finished;
}

void GameScreen::startRecording(GameContext& ctx)
{
    // The previous round's levels are dropped first, so a recording only ever holds the round
    // begun here.
    recorder.clear();
    recorder.recording.mode = modeNumber();
    recorder.recording.gameVersion = ctx.localVersion;
    // The tutorial and clean parts come from modeParts. This class answers an empty set, and the
    // subclasses that override it supply theirs.
    const replay::ModeParts parts = modeParts();
    recorder.beginLevel(field, ctx, replay::tutorialStartOf(parts.tutorial), replay::measurePendingOf(parts.clean));
}

void GameScreen::keepRecording(GameContext& ctx, bool roundOver)
{
    // The final flag is set only when the round has ended and the recording is complete. Pauses
    // and a window close write it with false.
    replay::keepRecording(recorder.recording, ctx.settingsPrefix, roundOver && recordingComplete(ctx));
}

void GameScreen::offerHighScore(GameContext& ctx)
{
    // Cleared before any early return, so a mode with no result leaves no rank from an earlier
    // round on show.
    ctx.highScoreNews = {};
    std::optional<HighScore> result = highScoreResult(ctx);
    if (!result)
        return;
    result->date = isoDate(todayUtc());
    result->name = ctx.settings.playerName;
    // The replay is attached only to a complete recording. Otherwise the empty string becomes a
    // null pointer for recordHighScore.
    const std::string bytes = recordingComplete(ctx) ? replay::encode(recorder.recording) : std::string();
    ctx.highScoreNews.rank = recordHighScore(ctx.settingsPrefix, *result, bytes.empty() ? nullptr : &bytes);
}

std::optional<HighScore> screen_3::highScoreResult(GameContext& ctx)
{
    InfiniteGame& game = ctx.infiniteGame;
    const std::vector<replay::LevelRecording>& levels = recorder.recording.levels;
    // A new Infinite game starts when none has an id yet or the difficulty changed. Its start
    // score is the score recorded for the last level, or 0 with no levels.
    if (game.id.empty() || game.difficulty != ctx.difficulty) {
        // A new game: its points count from the score this field began with.
        game = {};
        game.id = loadHighScores(ctx.settingsPrefix).freshId(std::time(nullptr));
        game.difficulty = ctx.difficulty;
        game.startScore = levels.empty() ? 0 : levels.back().score;
    }
    // Counts every field ended in this game, so the first round over enters with fields = 1.
    ++game.fields;
    HighScore result;
    result.mode = ScreenInfinite;
    result.difficulty = ctx.difficulty;
    // Points scored since the game began, clamped at 0. For example, a start of 1200 and 1850 at
    // round over gives 650.
    result.score = std::max<std::int64_t>(0, field.scoreAtRoundOver - game.startScore);
    result.fields = game.fields;
    result.id = game.id;
    return result;
}

int GameScreen::pause(GameContext& ctx, PauseCause cause)
{
    // The mode's hook runs before the recording is written, so anything it changes is kept in the
    // files.
    beforePause(cause, ctx);
    // A round left here may never be taken up again: keep it as played so far.
    keepRecording(ctx, false);
    ctx.requestedPage = PagePause;
    // Pausing by itself leaves the music alone, as the focus stand-in of a timer.
    if (cause != PauseCause::Focus)
        ctx.audio.enterMenuMusic();
    ctx.paused = true;
    // The menu screen shows PagePause, and paused tells the rest of the game that a round is
    // waiting.
    return ScreenMenu;
}

int GameScreen::handleEvent(const sf::Event& event, GameContext& ctx)
{
    switch (event.type) {
    case sf::Event::Closed:
        // -1 means the window closed; Run's wrapper writes the recording before passing it on.
        return -1;
    case sf::Event::KeyPressed:
        // The pause check comes first, so a pause key never reaches the mode's onKeyPressed.
        if (controls::pauses(event, ctx.controls, ctx.settings.inputDevice))
            return pause(ctx, PauseCause::Key);
        onKeyPressed(event.key.code, ctx);
        break;
    case sf::Event::JoystickButtonPressed:
        if (controls::pauses(event, ctx.controls, ctx.settings.inputDevice))
            return pause(ctx, PauseCause::Key);
        break;
    case sf::Event::LostFocus:
        // Leaving the window pauses the game, unless a cleared field is celebrating.
        if (ctx.settings.autoPause && !field.throwBlocked)
            return pause(ctx, PauseCause::Focus);
        break;
    case sf::Event::MouseMoved:
        if (ctx.settings.inputDevice == DeviceMouse)
            field.pointerMoved(ctx, event.mouseMove.x, event.mouseMove.y);
        break;
    case sf::Event::MouseButtonPressed:
        // Only the middle button pauses. Every other button presses the field's button and then
        // runs the mode's hook.
        if (event.mouseButton.button == sf::Mouse::Middle)
            return pause(ctx, PauseCause::MiddleButton);
        field.buttonPressed();
        afterButtonPressed(ctx);
        break;
    case sf::Event::MouseButtonReleased:
        field.buttonReleased();
        break;
    default:
        break;
    }
    return keepRunning;
}

void GameScreen::sampleHeldInput(GameContext& ctx)
{
    HeldInput& held = field.held;
    const int device = ctx.settings.inputDevice;
    // The player's keys and buttons become the field's steering and throw.
    if (device >= DeviceJoystick1 && device <= DeviceJoystick4) {
        const auto joystick = static_cast<unsigned>(device);
        const JoystickControls& joy = ctx.controls.joysticks[joystick];
        held.joystickX[device] = controls::steering(joystick, joy);
        held.joystickButton0[device] = controls::throwHeld(joystick, joy);
    }
    if (device == DeviceKeyboard) {
        const KeyboardControls& keys = ctx.controls.keys;
        held.left = controls::keyHeld(keys.left);
        held.right = controls::keyHeld(keys.right);
        held.control = controls::keyHeld(keys.throwKey);
    }
}

int GameScreen::Run(GraphicsResources& gfx, GameContext& ctx)
{
    sf::RenderWindow& window = *ctx.window;
    // Reset sets roundFresh, so a restart request also starts a new recording below.
    if (needsFreshRound(ctx))
        Reset(ctx);
    // Only a freshly laid round starts recording. Coming back from a pause goes on adding to the
    // same recording.
    if (roundFresh) {
        startRecording(ctx);
        roundFresh = false;
    }
    beginShowing(gfx, ctx);
    // Aim where the pointer already is, not where it was when the game was left.
    if (ctx.settings.inputDevice == DeviceMouse) {
        const sf::Vector2i pointer = platform::pointerPosition(window);
        field.pointerMoved(ctx, pointer.x, pointer.y);
    }
    // Time spent away in the menu is not handed to the first frame as elapsed time.
    frameClock.restart();
    // Wraps handleEvent so a window close still saves the round played so far before Run answers
    // -1.
    const auto event = [&](const sf::Event& e) {
        const int next = handleEvent(e, ctx);
        if (next == -1)
            keepRecording(ctx, false);
        return next;
    };
    return playFrames(ctx, frameClock,
                      {event, [&](double dt) { return advance(ctx, dt); }, [&] { drawFrame(window, gfx, ctx); }});
}

int GameScreen::advance(GameContext& ctx, double frameSeconds)
{
    sampleHeldInput(ctx);
    field.Update(ctx, frameSeconds);
    ctx.playSoundCues();
    // resetPending marks a finished round. Until then, each frame stays on this screen.
    if (!resetPending)
        return keepRunning;
    // The replay files are written before offerHighScore encodes the same recording for the high
    // score.
    keepRecording(ctx, true);
    offerHighScore(ctx);
    ctx.requestedPage = roundOverPage(ctx);
    if (menuMusicOnRoundOver())
        ctx.audio.enterMenuMusic();
    return ScreenMenu;
}

void GameScreen::beginShowing(GraphicsResources& gfx, GameContext& ctx)
{
    sf::RenderWindow& window = *ctx.window;
    scoreText.setFont(gfx.font);
    scoreText.setCharacterSize(24);
    batches.setSmoothEdges(gfx.smoothEdges);
    bannerText.setFont(gfx.font);
    window.setMouseCursorVisible(ctx.settings.showMouse);
    platform::lockPointer(window, ctx.settings.lockMouse);
    field.fieldView.setViewport(ctx.viewport);
}

void GameScreen::drawFrame(sf::RenderWindow& window, GraphicsResources& gfx, GameContext& ctx)
{
    ++frameCounter;
    draw(window, gfx, ctx);
}

void GameScreen::drawBackground(sf::RenderTarget& target, GraphicsResources& gfx)
{
    draw::background(target, gfx);
}

// Layers are drawn back to front: field, aiming guide, microbes, paddle, particles and frame,
// panel, score, meter, bubbles, banners, then the mode's overlay. The mode hooks slot in between
// these.
void GameScreen::draw(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    target.clear(sf::Color::Black);
    target.setView(field.fieldView);
    drawBackground(target, gfx);
    drawUnderMicrobes(target, gfx, ctx);
    // The aiming guide shows only while no bubble is in play and throwing is not blocked.
    if (!field.bubbleInPlay && !field.throwBlocked)
        draw::aimingGuide(target, field, gfx, ctx.aimPulse, batches);
    draw::popups(target, field, gfx.font, batches);
    draw::microbes(target, field.pool, batches);
    if (ctx.settings.symbols)
        draw::microbeSymbols(target, field.pool);
    drawAfterMicrobes(target, gfx, ctx);
    draw::paddle(target, field, gfx, paddleLayerFactors, batches);
    // The particles and then the frame over them, in one draw.
    batches.shapes.clear();
    draw::addParticles(batches.shapes, field.particles);
    draw::addFieldFrame(batches.shapes);
    batches.shapes.draw(target);
    draw::bottomPanel(target, gfx, frameCounter);
    scoreText.setString(std::to_string(ctx.score));
    // Fractions of the view size. For a 1024 by 768 view the score sits at (820, 723).
    scoreText.setPosition(0.80078125f * static_cast<float>(viewWidth), 0.94140625f * static_cast<float>(viewHeight));
    target.draw(scoreText);
    draw::meter(target, gfx, ctx.remainingFraction, field.banners.clearThreshold);
    draw::bubbles(target, field.bubbles, field.catcher, gfx, batches);
    draw::catcherStrip(target, field, gfx);
    draw::banners(target, field, gfx, ctx.difficulty, bannerText, clearedBannerLine(ctx));
    drawOverlay(target, gfx, ctx);
}
