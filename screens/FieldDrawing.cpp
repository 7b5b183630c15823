/*
 * Draws the parts of a game field onto an SFML render target, either by filling the reusable
 * batches in DrawBatches and drawing them, or by building one-off shapes and sprites. Every batch
 * user clears its batch before filling it, so calls may come in any order. Because several
 * functions share batches.shapes and batches.sprites, what one call put there is gone once the
 * next call using that batch starts. The add* helpers only append vertices and leave clearing and
 * drawing to the caller, so several can go into one draw. Positions are in the logical view, with
 * physics positions converted through toPixels.
 */
#include "screens/FieldDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/box2d.h>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>

#include "game/GameContext.h"
#include "state/Globals.h"
#include "gfx/GraphicsResources.h"
#include "world/GameField.h"
#include "world/Units.h"
#include "state/Translation.h"

namespace draw {

namespace {

// The logical drawing area, in pixels.
float viewW()
{
    return static_cast<float>(viewWidth);
}

float viewH()
{
    return static_cast<float>(viewHeight);
}

// A circle as sf::CircleShape draws it: its fill, then its outline.
void circle(VertexBatch& batch, sf::Vector2f centre, float radius, sf::Color fill, sf::Color outline,
            float thickness)
{
    batch.disc(centre, radius, fill);
    batch.ring(centre, radius, thickness, outline);
}

// A textured square of the given side turned about the point of the texture
// that is `origin` pixels in, as an sf::RectangleShape with that origin.
void turnedSprite(VertexBatch& batch, sf::Vector2f at, float side, float origin, float degrees,
                  sf::IntRect textureRect, sf::Color colour)
{
    // SFML applies this chain to a point right to left: the texture point at (origin, origin) goes
    // to the local origin, is rotated, then moved to `at`; side 20 with origin 10 spins a 20 px
    // square about its centre.
    sf::Transform transform;
    transform.translate(at).rotate(degrees).translate(-origin, -origin);
    batch.sprite(transform, {side, side}, textureRect, colour);
}

}  // namespace

void background(sf::RenderTarget& target, GraphicsResources& gfx)
{
    // The slide is already lit (shaded once when it was built) and opaque, so
    // it is copied, not blended; in the window as a block while the view
    // stays put.
    const sf::Vector2u size = gfx.background.getSize();
    // The whole background texture is the source, placed gfx.height pixels above the view's top
    // edge.
    gfx.slide.draw(target, gfx.background, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)},
                   {0.f, -static_cast<float>(gfx.height)}, gfx.backgroundVersion);
}

void aimingGuide(sf::RenderTarget& target, const GameField& field, const GraphicsResources& gfx, int q,
                 DrawBatches& batches)
{
    VertexBatch& shapes = batches.shapes;
    // Cleared first, since shapes may still hold what another function put in it.
    shapes.clear();
    const float w = viewW();
    const float h = viewH();
    const sf::Vector2f launch = field.launchPoint();
    // The pulse ring grows a third of a pixel per step of q: q 0 gives radius 8, q 9 gives 11.
    const float r = static_cast<float>(q) * 0.33333334f + 8.f;
    // Its outline fades as q grows: in integer division q 0 gives 4560/19 = 240, and q 10 gives
    // 2160/19 = 113.
    const auto ringAlpha = static_cast<sf::Uint8>(((4560 - 240 * q) / 19) % 256);
    circle(shapes, {0.5f * w, 0.0416f * h}, r, sf::Color(10, 240, 10, 7), sf::Color(254, 214, 107, ringAlpha), 2.f);

    const float a = field.aimAngle();
    // dx and dy are the per-dot steps along the aim angle, scaled separately to the view's width
    // and height.
    const float dx = w * 0.0146484375f * std::cos(a);
    const float dy = h * 0.01953125f * std::sin(a);
    float x = launch.x + dx;
    float y = launch.y + dy;
    // s is the vertical step: it starts at dy and gains 0.33 per dot while dx stays fixed, so the
    // dots bend downward in an arc.
    float s = dy;
    // Twenty dots; the first lands two steps from the launch point because x and y were already
    // offset once before the loop.
    for (int i = 0; i < 20; ++i) {
        x += dx;
        y += s;
        s += 0.33f;
        // The dot whose index equals q gets the gold outline, so the highlight walks along the
        // guide as q changes; the others fade from alpha 128 at the first dot to 33 at the last.
        const sf::Color outline =
            i == q ? sf::Color(254, 214, 107, static_cast<sf::Uint8>((20 - i) * 9.5f + 20.f))
                   : sf::Color(240, 235, 231, static_cast<sf::Uint8>((20 - i) * 5 + 28));
        circle(shapes, {x, y}, 2.f, sf::Color(10, 240, 10, 7), outline, 2.f);
    }
    shapes.draw(target);

    VertexBatch& sprites = batches.sprites;
    sprites.clear();
    turnedSprite(sprites, launch, 20.f, 10.f, 45.f, {0, 0, 20, 20}, sf::Color::White);
    sprites.draw(target, sf::RenderStates(&gfx.projectile));
}

void popups(sf::RenderTarget& target, const GameField& field, const sf::Font& font, DrawBatches& batches)
{
    sf::Text& text = batches.scratchText;
    // Font and size are set once here, so every popup shares them and all can go into one text
    // batch.
    text.setFont(font);
    text.setCharacterSize(10);
    batches.text.clear();
    for (const ScorePopup& p : field.popups) {
        if (p.done)
            continue;
        text.setString("+" + std::to_string(p.value));
        text.setFillColor(p.color);
        text.setPosition(p.x, p.y);
        batches.text.add(text);
    }
    batches.text.draw(target);
}

void addMicrobe(VertexBatch& batch, const Microbe& m)
{
    const sf::Vector2f p(toPixels(m.current.x), toPixels(m.current.y));
    // A soft halo ring, a dark one once the microbe is gone.
    batch.ring(p, std::max(m.radius - 2.f, 0.f), 6.f, m.dead ? sf::Color(5, 5, 5, 23) : sf::Color(255, 255, 255, 23));
    if (m.dead)
        return;
    batch.ring(p, m.radius, 2.f, m.color);
    // The marked dot is hidden once the microbe has started bursting.
    if (m.marked && !m.bursting)
        batch.ring(p, 1.f, 2.f, sf::Color(250, 250, 108, 120));
}

void microbes(sf::RenderTarget& target, const MicrobePool& pool, DrawBatches& batches)
{
    VertexBatch& shapes = batches.shapes;
    shapes.clear();
    for (const Microbe& m : pool.microbes)
        addMicrobe(shapes, m);
    shapes.draw(target);
}

void paddle(sf::RenderTarget& target, const GameField& field, const GraphicsResources& gfx,
            const std::array<float, 3>& layerFactors, DrawBatches& batches)
{
    VertexBatch& sprites = batches.sprites;
    sprites.clear();
    const float x = toPixels(field.paddleDrawn.x);
    const sf::Vector2f at(x, toPixels(field.paddleDrawn.y));
    // Before the bubble is in play the paddle is one still frame; during play each of the three
    // layers is turned by the paddle's pixel x times its own factor, so the layers spin at
    // different rates as it moves. With x 512 and factor 1 a layer turns 180 degrees.
    if (!field.bubbleInPlay) {
        turnedSprite(sprites, at, 128.f, 64.f, 0.f, {896, 0, 128, 128}, sf::Color::White);
    } else {
        for (int layer = 0; layer < 3; ++layer)
            turnedSprite(sprites, at, 128.f, 64.f, x * layerFactors[static_cast<std::size_t>(layer)] * 0.3515625f,
                         {128 * layer, 0, 128, 128}, sf::Color::White);
    }
    sprites.draw(target, sf::RenderStates(&gfx.paddle));
}

void particles(sf::RenderTarget& target, const ParticleSystem& system, DrawBatches& batches)
{
    batches.shapes.clear();
    addParticles(batches.shapes, system);
    batches.shapes.draw(target);
}

void addParticles(VertexBatch& batch, const ParticleSystem& system)
{
    const int count = system.particleCount();
    for (int i = 0; i < count; ++i) {
        const Particle& p = system.particle(i);
        // A particle with no maxLife counts as spent (share 0) instead of being divided by zero.
        const float share = p.maxLife > 0 ? static_cast<float>(p.life) / static_cast<float>(p.maxLife) : 0.f;
        // The coloured square, then a faint white wash a pixel larger all round.
        const auto alpha = static_cast<sf::Uint8>(static_cast<int>(share * 245.f) + 10);
        batch.rect({p.x, p.y, p.size, p.size}, sf::Color(p.color.r, p.color.g, p.color.b, alpha));
        const auto glowAlpha = static_cast<sf::Uint8>(static_cast<int>(share * 13.f) + 10);
        batch.rect({p.x - 1.f, p.y - 1.f, p.size + 2.f, p.size + 2.f}, sf::Color(255, 255, 255, glowAlpha));
    }
}

void addFieldFrame(VertexBatch& batch)
{
    const float w = viewW();
    const float h = viewH();
    const sf::Color colour(240, 240, 240, 25);
    batch.rect({0.005f * w, 95.f, 0.99f * w, 2.f}, colour);
    batch.rect({0.005f * w, 0.9348958f * h, 0.99f * w, 2.f}, colour);
    batch.rect({0.003f * w, 100.f, 2.f, 0.8f * h}, colour);
    batch.rect({0.995f * w, 100.f, 2.f, 0.8f * h}, colour);
}

void bottomPanel(sf::RenderTarget& target, GraphicsResources& gfx, std::int64_t frameCounter)
{
    // The UI strip: its colour drawn through the lines shader, which makes the
    // picture from the vertex colour alone (so no texture is bound).
    sf::RectangleShape strip({viewW(), 36.f});
    strip.setFillColor(sf::Color(5, 5, 5, 55));
    strip.setPosition(0.f, 0.9427083f * viewH());
    sf::RenderStates states;
    // Without shader support the strip is drawn plainly in its fill colour; the time uniform
    // advances by 1/60 per frame.
    if (sf::Shader::isAvailable()) {
        gfx.linesShader.setUniform("time", static_cast<float>(frameCounter) * (1.f / 60.f));
        gfx.linesShader.setUniform("resolution", sf::Glsl::Vec2(viewW(), 34.f));
        states.shader = &gfx.linesShader;
    }
    target.draw(strip, states);
}

void meter(sf::RenderTarget& target, const GraphicsResources& gfx, float remainingFraction, float threshold)
{
    sf::Sprite base(gfx.meterBase);
    base.setPosition(104.f, 86.f);
    target.draw(base);
    // share is how far remainingFraction lies above threshold, as a part of the span from
    // threshold to 1; a threshold of 1 or more divides by 1. Threshold 0.8 with 0.9 remaining
    // gives 0.5, so 408 of 816 px are filled.
    const float share = (remainingFraction - threshold) / (1.f - (threshold >= 1.f ? 0.f : threshold));
    const int width = std::clamp(static_cast<int>(share * 816.f), 0, 816);
    // The fill texture is cropped to that width, not scaled, and the clamp shows it empty below
    // the threshold and full past it.
    sf::Sprite fill(gfx.meterFill, {0, 0, width, 20});
    fill.setPosition(104.f, 86.f);
    target.draw(fill);
}

void bubbles(sf::RenderTarget& target, const std::deque<Bubble>& bubbles, const Catcher& catcher,
             const GraphicsResources& gfx, DrawBatches& batches)
{
    VertexBatch& sprites = batches.sprites;
    sprites.clear();
    const sf::Color tint = catcher.timer > 0 ? sf::Color(245, 65, 65, 220) : sf::Color(255, 255, 255, 220);
    for (const Bubble& b : bubbles) {
        // Bubbles with no body are skipped, since the body supplies the angle.
        if (!b.trailOn || !b.body)
            continue;
        // The body's angle, in radians, becomes degrees plus 45, the turn aimingGuide gives the
        // same sprite at rest.
        turnedSprite(sprites, {toPixels(b.current.x), toPixels(b.current.y)}, 2.f * b.radius, 10.f,
                     b.body->GetAngle() * 57.29578f + 45.f, {0, 0, 20, 20}, tint);
    }
    sprites.draw(target, sf::RenderStates(&gfx.projectile));
}

void catcherStrip(sf::RenderTarget& target, const GameField& field, GraphicsResources& gfx)
{
    if (!field.catcher.armed && field.catcher.timer == 0)
        return;
    // Only an armed catcher is drawn; while its timer runs the strip turns red.
    if (!field.catcher.armed)
        return;
    const b2Vec2 at = field.catcher.body->GetPosition();
    const float w = viewW();
    const float h = viewH();
    sf::RectangleShape strip({w, 0.045f * h});
    strip.setFillColor(field.catcher.timer > 0 ? sf::Color(245, 45, 45, 120) : sf::Color(5, 5, 5, 55));
    // The body's position is scaled per axis into view pixels, and the full-width strip is shifted
    // half a width left so that it centres on that x.
    strip.setPosition(at.x * 0.029296875f * w - w / 2.f, at.y * 0.0390625f * h);
    sf::RenderStates states;
    if (sf::Shader::isAvailable()) {
        gfx.linesShader.setUniform("time", static_cast<float>(field.stepCount) / 60.f);
        gfx.linesShader.setUniform("resolution", sf::Glsl::Vec2(viewW(), 34.f));
        states.shader = &gfx.linesShader;
    }
    target.draw(strip, states);
}

namespace {

const char* clearedLine(int difficulty)
{
    // Any other difficulty falls to the 100% line; these N_ strings are translated where they are
    // drawn, by trText.
    switch (difficulty) {
    case Casual:
        return N_("Cleared 80%");
    case Normal:
        return N_("Cleared 90%");
    default:
        return N_("Cleared 100%");
    }
}

const char* praise(int combo)
{
    // Only exactly 3, exactly 5, or 7 and up get a word; other counts, 4 and 6 among them, get an
    // empty line.
    if (combo == 3)
        return N_("Super!");
    if (combo == 5)
        return N_("Awesome");
    if (combo >= 7)
        return N_("Incredible");
    return "";
}

void label(sf::RenderTarget& target, sf::Text& text, const sf::String& s, unsigned size, float x, float y,
           sf::Uint8 alpha)
{
    // The text object is shared by every label, so each call sets all of its properties again.
    text.setString(s);
    text.setCharacterSize(size);
    text.setFillColor(sf::Color(255, 255, 255, alpha));
    text.setPosition(x, y);
    target.draw(text);
}

}  // namespace

void banners(sf::RenderTarget& target, const GameField& field, const GraphicsResources& gfx, int difficulty,
             sf::Text& text, const std::string& clearedOverride)
{
    const float w = viewW();
    const FieldBanners& state = field.banners;
    sf::Sprite banner(gfx.bumper);
    if (state.cleared) {
        float y0 = 10.f;
        // With throwing blocked during the spiral, the banner sits 38 px above the last bubble, at
        // most at 668; a result from 0 up to 100 snaps back to 10.
        if (field.throwBlocked && field.spiralOn) {
            y0 = std::min(toPixels(field.lastBubbleY) - 38.f, 668.f);
            if (y0 >= 0.f && y0 < 100.f)
                y0 = 10.f;
        }
        const float offset = state.clearedOffset;
        banner.setPosition(0.76f * w + offset, y0);
        target.draw(banner);
        // An override replaces both lines with a single title at a fixed y of 27, whatever y0 is.
        if (!clearedOverride.empty()) {
            label(target, text, trText(clearedOverride), bannerLayout::titleSize, 0.77f * w + offset, 27.f, 255);
            return;
        }
        label(target, text, trText("Round Over"), bannerLayout::titleSize, 0.77f * w + offset, y0 + 17.f, 255);
        label(target, text, trText(clearedLine(difficulty)), bannerLayout::lineSize,
              0.77f * w + offset + bannerLayout::clearedLineOffset, y0 + 54.f, 255);
        return;
    }
    const float offset = state.comboOffset;
    sf::Uint8 alpha = 255;
    // With no combo running, the banner shows only while comboHold lasts and fades with it: a
    // comboHold of 26 gives alpha 255, and 1 gives 0.
    if (field.comboCount <= 1) {
        if (state.comboHold <= 0)
            return;
        alpha = static_cast<sf::Uint8>(static_cast<int>(static_cast<float>(state.comboHold - 1) * 10.2f));
    }
    banner.setColor(sf::Color(255, 255, 255, alpha));
    banner.setPosition(0.76f * w + offset, 10.f);
    target.draw(banner);
    // A fading banner keeps showing the combo it last showed.
    const int combo = field.comboCount > 1 ? field.comboCount : state.shownCombo;
    label(target, text, utf8Text(fill(tr("%dx Combo"), {std::to_string(combo)})), bannerLayout::titleSize, 0.77f * w + offset, 27.f, alpha);
    // The praise line is only attempted above 2x.
    if (combo > 2)
        label(target, text, trText(praise(combo)), bannerLayout::lineSize,
              0.77f * w + offset + bannerLayout::praiseOffset, 62.f, alpha);
}

}  // namespace draw
