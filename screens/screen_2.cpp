/*
 * The tutorial mode draws five instruction panels over the field on a 1024-wide layout.
 * drawOverlay picks the panel from the tutorial's current step and shows a green toast once that
 * step is done. A "Click to continue." prompt is drawn whenever the tutorial's toast is showing.
 * needsFreshRound also restarts the round once the tutorial has finished.
 */
#include "screens/screen_2.h"

#include <cstdio>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "game/GameContext.h"
#include "gfx/GraphicsResources.h"
#include "state/Translation.h"

namespace {

constexpr float W = 1024.f;

}  // namespace

// N_ only marks the texts; trText translates them when drawn. The first panel's x is 0.01 × 1024 +
// 542 = 552.24.
const std::array<TutorialInstruction, 5> tutorialInstructions = {{
    {N_("Aim & then throw with Left Mouse Button\n\nTry to hit one of the green \nmicrobes floating around."),
     0.01f * W + 542.f, 10.f},
    {N_("Good! Now cause a chain reaction by\nscoring a hit near others."), 0.01f * W + 144.f, 10.f},
    {N_("Next, keep the frothlet in play by \nbouncing off the paddle near the \nbottom"), 0.01f * W + 602.f, 550.f},
    {N_("Hit more than one microbe with the\nfrothlet to increase the combo count\nand your score!"),
     0.01f * W + 144.f, 10.f},
    {N_("Congrats! \nYou're now ready to play Frothlet."), 0.01f * W + 402.f, 329.f},
}};

screen_2::screen_2(GameContext& ctx) : GameScreen(ctx), tutorial(field)
{
    // Truncated sizes: 0.24 × 1024 = 245.76 gives 245 wide, and 0.1 × 768 = 76.8 gives 76 high.
    if (!tutorialToast.create(static_cast<unsigned>(0.24f * W), static_cast<unsigned>(0.1f * 768.f))) {
        std::fputs("failed to creat tut toast texture\n", stdout);
        std::fflush(stdout);
    }
    tutorialToast.clear(sf::Color(0, 205, 0, 55));
    tutorialToast.display();
}

void screen_2::drawOverlay(sf::RenderTarget& target, GraphicsResources& gfx, GameContext&)
{
    const int step = tutorial.tutorialStep;
    panelText.setFont(gfx.font);
    panelText.setCharacterSize(tutorialLayout::textSize);
    // Any step outside 0 to 4 shows no instruction panel.
    if (step >= 0 && step <= 4) {
        const TutorialInstruction& instruction = tutorialInstructions[static_cast<std::size_t>(step)];
        // The last step never counts as done, so its panel always uses the regular toast.
        const bool done = step < 4 && tutorial.stepDone(step);
        sf::Sprite panel(done ? tutorialToast.getTexture() : gfx.toast.getTexture());
        panel.setPosition(instruction.x, instruction.y);
        target.draw(panel);
        panelText.setString(trText(instruction.text));
        panelText.setPosition(instruction.x + tutorialLayout::textInset, instruction.y + tutorialLayout::textTop);
        target.draw(panelText);
    }
    // The continue prompt is drawn on top of any instruction panel, whatever the step.
    if (tutorial.toastShowing) {
        sf::Sprite panel(gfx.toast.getTexture());
        panel.setPosition(tutorialLayout::continueX, 10.f);
        target.draw(panel);
        panelText.setString(trText("Click to continue."));
        panelText.setPosition(tutorialLayout::continueTextX, tutorialLayout::continueTextY);
        target.draw(panelText);
    }
}

bool screen_2::needsFreshRound(const GameContext& ctx) const
{
    // A finished tutorial starts over on the next Run, just like a restart request.
    return GameScreen::needsFreshRound(ctx) || tutorial.finished();
}
