// The game screen shared by the single-player modes: it owns a field, feeds it
// the player's input, steps it and draws it. A mode is this screen with other
// field rules.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Clock.hpp>

#include "state/RequestedPage.h"
#include "game/GameContext.h"
#include "game/cScreen.h"
#include "screens/FieldDrawing.h"
#include "world/RoundReplay.h"
#include "world/GameField.h"
#include "world/HighScores.h"
#include "world/Recorder.h"

namespace sf {
class RenderTarget;
class RenderWindow;
class Event;
}  // namespace sf

class GameScreen : public cScreen {
public:
    GameScreen(GameContext& ctx, FieldRules rules = {}, FieldListener* firstField = nullptr);

    int Run(GraphicsResources& gfx, GameContext& ctx) override;
    // A new round: the mode lays it, and its recording starts with its first step.
    void Reset(GameContext& ctx) final
    {
        resetRound(ctx);
        roundFresh = true;
    }

    // Gets the window and the texts ready to show the field.
    void beginShowing(GraphicsResources& gfx, GameContext& ctx);
    // Draws the field as it stands into the window (shown by the caller).
    void drawFrame(sf::RenderWindow& window, GraphicsResources& gfx, GameContext& ctx);
    // The mode objects the field plays under, for a replay.
    virtual replay::ModeParts modeParts() { return {}; }

    GameField field;
    // The round being played, step by step, for its replay.
    replay::RoundRecorder recorder;

protected:
    enum class PauseCause { Key, Focus, MiddleButton };

    // What a mode adds to the shared screen.
    virtual void resetRound(GameContext& ctx) { field.Reset(ctx); }
    // The screen number the mode's replays are kept under.
    virtual int modeNumber() const { return 3; }
    // Whether the recording holds a whole result worth keeping as the best.
    virtual bool recordingComplete(const GameContext&) const;
    // Whether Run must start the round afresh before play.
    virtual bool needsFreshRound(const GameContext& ctx) const;
    virtual void afterButtonPressed(GameContext&) {}
    virtual void onKeyPressed(int /*sfKeyCode*/, GameContext&) {}
    virtual void beforePause(PauseCause, GameContext&) {}
    virtual int roundOverPage(const GameContext&) const { return PageRoundOver; }
    // Whether handing over after a round fades the game music into the menu tune.
    virtual bool menuMusicOnRoundOver() const { return true; }
    // The lit slide behind the field; a mode may show its own picture of it.
    virtual void drawBackground(sf::RenderTarget& target, GraphicsResources& gfx);
    virtual void drawUnderMicrobes(sf::RenderTarget&, GraphicsResources&, GameContext&) {}
    virtual void drawAfterMicrobes(sf::RenderTarget&, GraphicsResources&, GameContext&) {}
    virtual void drawOverlay(sf::RenderTarget&, GraphicsResources&, GameContext&) {}
    // A line shown on the cleared banner instead of "Round Over" and the target.
    virtual std::string clearedBannerLine(const GameContext&) const { return {}; }

    // Answers the next screen number, or keepRunning to stay on this screen.
    int handleEvent(const sf::Event& event, GameContext& ctx);
    int pause(GameContext& ctx, PauseCause cause);
    void sampleHeldInput(GameContext& ctx);
    // The frame's input and steps: a screen number once the round is over.
    int advance(GameContext& ctx, double frameSeconds);
    void draw(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx);
    // Starts recording a freshly laid round (a course goes on with its levels).
    virtual void startRecording(GameContext& ctx);
    // Writes the replay files; roundOver when the round has just ended.
    void keepRecording(GameContext& ctx, bool roundOver);
    // The result of the round just over that the high scores rank, if any:
    // mode, difficulty and measures (the date, name and replay come after).
    virtual std::optional<HighScore> highScoreResult(GameContext&) { return std::nullopt; }
    // Enters the round just over in the high scores, with its replay.
    void offerHighScore(GameContext& ctx);

    bool roundFresh = true;

    sf::Clock frameClock;
    sf::Clock secondClock;
    sf::Text scoreText;
    sf::Text bannerText;
    draw::DrawBatches batches;
    std::int64_t frameCounter = 0;
    // Turns of the three stacked paddle layers per pixel of travel.
    std::array<float, 3> paddleLayerFactors{1.0f, -0.62f, 0.37f};
};

// The Infinite mode: field after field from an increasing seed.
class screen_3 : public GameScreen {
public:
    explicit screen_3(GameContext& ctx) : GameScreen(ctx) {}

protected:
    // The game's score and fields so far: one entry that grows field by field.
    std::optional<HighScore> highScoreResult(GameContext& ctx) override;
};
