// The clean mode screen: the shared game screen with a murky layer over the
// field that finished bursts wipe away, the throw counter and the cleaned share.
#pragma once

#include <vector>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector3.hpp>

#include "game/GameContext.h"
#include "game/cScreen.h"
#include "world/CleanMode.h"
#include "screens/GameScreen.h"
#include "gfx/WindowBackdrop.h"

namespace sf {
class RenderTarget;
}

// Every finished burst wipes the layer under its final disc (its radius plus
// the ring's outline), wherever it drifts; living and bursting microbes do not.
void wipeUnderFinishedBursts(sf::RenderTarget& layer, const MicrobePool& pool);
// Mends a picture of the slide with the layer laid over it (the layer's
// top-left corner at (7, 99)) where the pool's finished bursts may have just
// wiped the layer, so it shows what composing it afresh would. The picture's
// top-left pixel is the slide's pixel at slideOffset.
void mendWipedAreas(sf::RenderTarget& picture, const sf::Texture& slide, sf::Vector2i slideOffset,
                    const sf::Texture& layer, const MicrobePool& pool);

class screen_5 : public GameScreen {
public:
    explicit screen_5(GameContext& ctx) : screen_5(ctx, ctx.dirtLayer) {}
    // Wipes the given layer instead of the game's own (a replay's).
    screen_5(GameContext& ctx, sf::RenderTexture& layer);

    // The menu may have laid fresh dirt meanwhile: every finished burst wipes anew.
    int Run(GraphicsResources& gfx, GameContext& ctx) override
    {
        layerChanged();
        return GameScreen::Run(gfx, ctx);
    }

    CleanMode clean;

protected:
    void resetRound(GameContext& ctx) override { clean.Reset(ctx); }
    int modeNumber() const override { return ScreenClean; }
    replay::ModeParts modeParts() override { return {nullptr, &clean}; }
    void onKeyPressed(int sfKeyCode, GameContext& ctx) override;
    void beforePause(PauseCause cause, GameContext& ctx) override;
    // A won round has already started the menu tune.
    bool menuMusicOnRoundOver() const override { return false; }
    // A won round: its throws over every wave, then its points.
    std::optional<HighScore> highScoreResult(GameContext& ctx) override;
    void drawBackground(sf::RenderTarget& target, GraphicsResources& gfx) override;
    void drawUnderMicrobes(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx) override;
    void drawAfterMicrobes(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx) override;
    void drawOverlay(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx) override;
    std::string clearedBannerLine(const GameContext& ctx) const override;

private:
    // The layer was laid anew or changed elsewhere: wipe and compose afresh.
    void layerChanged()
    {
        m_wipedDiscs.clear();
        m_composed = false;
    }
    // Lays the slide with the layer over it into the field picture.
    bool compose(GraphicsResources& gfx);

    sf::Text throwsText;
    // The finished bursts (position in metres, radius) last wiped off the layer.
    std::vector<sf::Vector3f> m_wipedDiscs;
    sf::RenderTexture& m_layer;
    // The lit slide with the layer over it, as the frame shows them: drawn
    // once and then only mended where finished bursts wipe, instead of
    // blending the whole layer over the field every frame.
    sf::RenderTexture m_fieldPicture;
    // Counts the changes of the field picture; the window's copy follows it.
    std::uint64_t m_fieldVersion = 0;
    WindowBackdrop m_fieldCopy;
    bool m_composed = false;
    bool m_canCompose = true;
};
