#include "screens/screen_5.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "game/GameContext.h"
#include "gfx/GraphicsResources.h"
#include "gfx/VertexBatch.h"
#include "screens/FieldDrawing.h"
#include "world/MicrobePool.h"
#include "world/Units.h"
#include "state/Translation.h"

namespace {

// Where the layer's top-left corner sits on the field.
const sf::Vector2f layerOrigin(7.f, 99.f);

DirtLayerAccess layerOf(sf::RenderTexture& layer, std::function<void()> laidAfresh)
{
    DirtLayerAccess access;
    access.read = [&layer] {
        if (layer.getSize().x == 0)
            return sf::Image();
        layer.display();
        return layer.getTexture().copyToImage();
    };
    access.makeFresh = [&layer, laidAfresh = std::move(laidAfresh)] {
        layer.clear(sf::Color(97, 83, 48, 100));
        layer.setSmooth(true);
        layer.display();
        laidAfresh();
    };
    return access;
}

// The layer pixels the wipes of the finished bursts may have touched, as
// rectangles of whole pixels inside the layer that do not overlap one another
// (so each is mended once). A wipe reaches the ring's outer edge, 4 pixels
// past the burst's radius, a little more at the ring's mitred corners.
std::vector<sf::IntRect> wipedAreas(const MicrobePool& pool, sf::Vector2u layerSize)
{
    const sf::IntRect whole(0, 0, static_cast<int>(layerSize.x), static_cast<int>(layerSize.y));
    std::vector<sf::IntRect> areas;
    for (const Microbe& m : pool.microbes) {
        if (!m.dead || !m.body)
            continue;
        const sf::Vector2f centre = sf::Vector2f(toPixels(m.current.x), toPixels(m.current.y)) - layerOrigin;
        const float reach = std::abs(m.radius - 2.f) + 9.f;
        const auto left = static_cast<int>(std::floor(centre.x - reach));
        const auto top = static_cast<int>(std::floor(centre.y - reach));
        const auto right = static_cast<int>(std::ceil(centre.x + reach));
        const auto bottom = static_cast<int>(std::ceil(centre.y + reach));
        sf::IntRect box;
        if (!whole.intersects({left, top, right - left, bottom - top}, box))
            continue;
        // Overlapping areas become one.
        for (auto it = areas.begin(); it != areas.end();) {
            if (it->intersects(box)) {
                const int l = std::min(it->left, box.left);
                const int t = std::min(it->top, box.top);
                const int r = std::max(it->left + it->width, box.left + box.width);
                const int b = std::max(it->top + it->height, box.top + box.height);
                box = {l, t, r - l, b - t};
                areas.erase(it);
                it = areas.begin();
            } else {
                ++it;
            }
        }
        areas.push_back(box);
    }
    return areas;
}

}  // namespace

void wipeUnderFinishedBursts(sf::RenderTarget& layer, const MicrobePool& pool)
{
    // Multiplying by (0, 0, 0, 1) leaves nothing: the disc becomes clean and
    // transparent, and wiping it again changes nothing.
    // All discs go out in one draw; the edges stay hard, as the count of
    // clean pixels reads the layer exactly.
    const sf::Color wipe(0, 0, 0, 1);
    VertexBatch discs;
    for (const Microbe& m : pool.microbes) {
        if (!m.dead || !m.body)
            continue;
        const sf::Vector2f centre = sf::Vector2f(toPixels(m.current.x), toPixels(m.current.y)) - layerOrigin;
        discs.disc(centre, m.radius - 2.f, wipe);
        discs.ring(centre, m.radius - 2.f, 6.f, wipe);
    }
    discs.draw(layer, sf::RenderStates(sf::BlendMultiply));
}

screen_5::screen_5(GameContext& ctx, sf::RenderTexture& layer)
    : GameScreen(ctx, cleanFieldRules(), &cleanWaves()), clean(field, layerOf(layer, [this] { layerChanged(); })), m_layer(layer)
{
}

void screen_5::onKeyPressed(int sfKeyCode, GameContext& ctx)
{
    if (sfKeyCode == sf::Keyboard::V)
        ctx.audio.musicVolumeDown();
}

void screen_5::beforePause(PauseCause cause, GameContext& ctx)
{
    // The menu shows the share, so pausing measures it; the middle button is a quick pause.
    if (cause != PauseCause::MiddleButton)
        clean.measure(ctx);
}

bool screen_5::compose(GraphicsResources& gfx)
{
    if (m_composed || !m_canCompose)
        return m_composed;
    const sf::Vector2u size(static_cast<unsigned>(gfx.width), static_cast<unsigned>(gfx.height));
    if (m_fieldPicture.getSize() != size && !m_fieldPicture.create(size.x, size.y)) {
        m_canCompose = false;
        return false;
    }
    m_fieldPicture.clear(sf::Color::Black);
    draw::background(m_fieldPicture, gfx);
    sf::Sprite layer(m_layer.getTexture());
    layer.setPosition(layerOrigin);
    m_fieldPicture.draw(layer);
    m_fieldPicture.display();
    ++m_fieldVersion;
    m_composed = true;
    return true;
}

void mendWipedAreas(sf::RenderTarget& picture, const sf::Texture& slide, sf::Vector2i slideOffset,
                    const sf::Texture& layer, const MicrobePool& pool)
{
    // Where a wipe may have reached, the slide is laid again and the layer
    // as it now is goes over it, as the whole picture was composed.
    VertexBatch slidePieces;
    VertexBatch layerPieces;
    const sf::Vector2i origin(static_cast<int>(layerOrigin.x), static_cast<int>(layerOrigin.y));
    for (const sf::IntRect& area : wipedAreas(pool, layer.getSize())) {
        sf::Transform at;
        at.translate(static_cast<float>(origin.x + area.left), static_cast<float>(origin.y + area.top));
        const sf::Vector2f size(static_cast<float>(area.width), static_cast<float>(area.height));
        const sf::IntRect underneath(slideOffset.x + origin.x + area.left, slideOffset.y + origin.y + area.top,
                                     area.width, area.height);
        slidePieces.sprite(at, size, underneath, sf::Color::White);
        layerPieces.sprite(at, size, area, sf::Color::White);
    }
    slidePieces.draw(picture, sf::RenderStates(sf::BlendNone, sf::Transform(), &slide, nullptr));
    layerPieces.draw(picture, sf::RenderStates(&layer));
}

void screen_5::drawBackground(sf::RenderTarget& target, GraphicsResources& gfx)
{
    if (m_layer.getSize().x == 0 || !compose(gfx)) {
        GameScreen::drawBackground(target, gfx);
        return;
    }
    // The slide above the field shows while the view follows a bubble up or
    // shakes (nothing of it is drawn otherwise); the field picture is opaque.
    // Both are copied, not blended.
    sf::Sprite above(gfx.background.getTexture(), {0, 0, gfx.width, gfx.height});
    above.setPosition(0.f, -static_cast<float>(gfx.height));
    target.draw(above, sf::RenderStates(sf::BlendNone));
    // The field picture stands in for the slide here: the window's copy of
    // the slide is let go meanwhile (the menu makes it again).
    gfx.slide.release();
    const sf::Vector2u size = m_fieldPicture.getSize();
    m_fieldCopy.draw(target, m_fieldPicture, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, {},
                     m_fieldVersion);
}

void screen_5::drawUnderMicrobes(sf::RenderTarget& target, GraphicsResources&, GameContext&)
{
    // The field picture already holds the layer.
    if (m_layer.getSize().x == 0 || m_composed)
        return;
    sf::Sprite layer(m_layer.getTexture());
    layer.setPosition(layerOrigin);
    target.draw(layer);
}

void screen_5::drawAfterMicrobes(sf::RenderTarget&, GraphicsResources& gfx, GameContext&)
{
    if (m_layer.getSize().x == 0)
        return;
    // Wiping the same discs again changes nothing, so the layer is only
    // touched when a finished burst appeared, moved or went: drawing into it
    // in the middle of a frame stalls a software renderer.
    std::vector<sf::Vector3f> discs;
    for (const Microbe& m : field.pool.microbes)
        if (m.dead && m.body)
            discs.emplace_back(m.current.x, m.current.y, m.radius);
    if (discs == m_wipedDiscs)
        return;
    m_wipedDiscs = std::move(discs);
    wipeUnderFinishedBursts(m_layer, field.pool);
    m_layer.display();
    if (m_composed) {
        mendWipedAreas(m_fieldPicture, gfx.background.getTexture(), {0, gfx.height}, m_layer.getTexture(),
                       field.pool);
        m_fieldPicture.display();
        ++m_fieldVersion;
    }
}

void screen_5::drawOverlay(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    throwsText.setFont(gfx.font);
    throwsText.setString(utf8Text(fill(tr("Throws: %d"), {std::to_string(ctx.throwCount)})));
    throwsText.setPosition(180.f, 723.f);
    target.draw(throwsText);
}

std::string screen_5::clearedBannerLine(const GameContext& ctx) const
{
    return cleanedShareText(ctx.cleanedPercent);
}

std::optional<HighScore> screen_5::highScoreResult(GameContext& ctx)
{
    // Only a won round hands over to the menu; a missed wave plays on.
    HighScore result;
    result.mode = ScreenClean;
    result.difficulty = ctx.difficulty;
    result.throws = field.throwsAtRoundOver;
    result.score = field.scoreAtRoundOver;
    return result;
}
