// The tutorial screen: the shared game screen with the tutorial's rules, its
// instruction panels and "Click to continue.".
#pragma once

#include <array>

#include <SFML/Graphics/RenderTexture.hpp>

#include "state/RequestedPage.h"
#include "game/cScreen.h"
#include "screens/GameScreen.h"
#include "world/Tutorial.h"

// One step's instruction and the top left corner of its panel; the text is
// drawn at `textSize`, `textInset` right of and `textTop` below the corner,
// on a panel of `panelWidth` x `panelHeight`.
struct TutorialInstruction {
    const char* text;
    float x;
    float y;
};
extern const std::array<TutorialInstruction, 5> tutorialInstructions;
namespace tutorialLayout {
constexpr unsigned textSize = 12;
constexpr float textInset = 0.01f * 1024.f;
constexpr float textTop = 10.f;
constexpr float panelWidth = static_cast<float>(static_cast<unsigned>(0.24f * 1024.f));
constexpr float panelHeight = static_cast<float>(static_cast<unsigned>(0.1f * 768.f));
// "Click to continue." on its own panel.
constexpr float continueX = 0.01f * 1024.f + 802.f;
constexpr float continueTextX = 0.02f * 1024.f + 802.f;
constexpr float continueTextY = 37.f;
}  // namespace tutorialLayout

class screen_2 : public GameScreen {
public:
    explicit screen_2(GameContext& ctx);

    Tutorial tutorial;

protected:
    void resetRound(GameContext& ctx) override { tutorial.Reset(ctx); }
    int modeNumber() const override { return ScreenTutorial; }
    replay::ModeParts modeParts() override { return {&tutorial, nullptr}; }
    // A finished tutorial starts again the next time it is chosen.
    bool needsFreshRound(const GameContext& ctx) const override;
    void afterButtonPressed(GameContext& ctx) override { tutorial.dismiss(ctx); }
    int roundOverPage(const GameContext&) const override { return PageTutorialComplete; }
    void drawOverlay(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx) override;

private:
    sf::RenderTexture tutorialToast;
    sf::Text panelText;
};
