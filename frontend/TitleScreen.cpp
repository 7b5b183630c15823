/*
 * Runs the title screen. The constructor starts the message and latest-version fetches, builds the
 * logo strip once, and waits for the fetches only up to a fixed budget. Run then loops frames
 * until a key or click (ScreenMenu) or a close (-1). Each frame advances credits, bubbles, late
 * fetch answers and the version check in fixed 1/60 s steps, then draws. A cached backdrop of
 * background plus strip is drawn each frame, with only the region where bubbles cross the strip
 * redrawn. That cache is dropped when Run leaves.
 */
#include "frontend/TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

#include "game/GameContext.h"
#include "app/platform.h"
#include "gfx/GraphicsResources.h"
#include "screens/FieldDrawing.h"
#include "state/Globals.h"
#include "state/Say.h"
#include "state/Viewport.h"
#include "world/Effects.h"
#include "state/Translation.h"

namespace {

constexpr double stepSeconds = 1.0 / 60.0;
constexpr double longestFrame = 0.25;
const sf::Time restPerFrame = sf::milliseconds(10);
const sf::Color stripColour(13, 15, 17, 191);

}  // namespace

screen_0::screen_0(GameContext& ctx)
{
    say("Constructing Screen 0\n");
    // Fixes the view size at 1024 by 768 for this screen.
    viewWidth = 1024;
    viewHeight = 768;
    // Both fetches run at once; the title waits for them, but never longer
    // than the budget, so a site that never answers can't hold the game.
    m_fetches = std::make_unique<web::StartupFetches>(web::messageTarget(), web::versionTarget());
    const auto deadline = std::chrono::steady_clock::now() + web::startupFetchBudget;

    // The 1024 by 230 strip is placed at y = 0.2 × 768 = 153.6.
    m_logoStrip.create(1024, 230);
    if (!m_logo.loadFromFile(ctx.resourceDir + "logo2.png"))
        say("failed to load logo2.png\n");
    m_logo.setSmooth(true);
    m_logoSprite.setTexture(m_logo, true);
    m_logoSprite.setPosition(102.f, 10.f);
    // The strip never changes: the logo is laid on it once, and its own
    // picture is not kept.
    m_logoStrip.clear(stripColour);
    m_logoStrip.draw(m_logoSprite);
    m_logoStrip.display();
    // The logo's texture is emptied once it is drawn into the strip, so m_logoSprite must not be
    // drawn again.
    m_logo = sf::Texture();
    m_stripSprite.setTexture(m_logoStrip.getTexture(), true);
    m_stripSprite.setPosition(0.f, 0.2f * 768.f);

    // Whatever has arrived by the deadline is taken now. Later answers are picked up in step.
    m_fetches->waitUntil(deadline);
    m_message = m_fetches->takeMessage();
    m_latestVersion = m_fetches->takeLatestVersion();
}

int screen_0::Run(GraphicsResources& gfx, GameContext& ctx)
{
    const int next = runFrames(gfx, ctx);
    // The title is seldom seen again: its backdrop is not kept meanwhile.
    m_backdropCopy.release();
    m_backdrop.reset();
    return next;
}

int screen_0::runFrames(GraphicsResources& gfx, GameContext& ctx)
{
    sf::RenderWindow& window = *ctx.window;
    m_clock.restart();
    m_pace.restart();
    while (window.isOpen()) {
        sf::Event event;
        platform::pumpMessages(window);
        while (ctx.nextEvent(event)) {
            switch (event.type) {
            case sf::Event::Closed:
                return -1;
            case sf::Event::KeyPressed:
            case sf::Event::MouseButtonPressed:
                return ScreenMenu;
            case sf::Event::MouseMoved: {
                const sf::Vector2u size = window.getSize();
                const sf::Vector2i p =
                    windowToView(event.mouseMove.x, event.mouseMove.y, static_cast<int>(size.x),
                                    static_cast<int>(size.y), ctx.viewport);
                m_pointerX = p.x;
                m_pointerY = p.y;
                break;
            }
            default:
                break;
            }
        }
        // The same fixed step and cap as the menu: at most 0.25 s, or 15 steps, per frame.
        m_accumulator += std::min(static_cast<double>(m_clock.restart().asSeconds()), longestFrame);
        while (m_accumulator >= stepSeconds) {
            m_accumulator -= stepSeconds;
            step(ctx);
        }
        draw(window, gfx, ctx);
        ctx.showFrame();
        // The title rests 10 ms a frame; the time the frame took counts
        // towards the rest, so a slow or busy machine still gets smooth frames.
        const sf::Time worked = m_pace.restart();
        if (worked < restPerFrame) {
            sf::sleep(restPerFrame - worked);
            m_pace.restart();
        }
    }
    return -1;
}

void screen_0::step(GameContext& ctx)
{
    m_credits.step();
    // rand() % 1000 exceeds 990 for 9 of its 1000 values, so a bubble starts about once every 111
    // steps, roughly every 1.85 s.
    if (std::rand() % 1000 > 990)
        effects::risingBubble(m_particles);
    m_particles.update();
    // A fetch that answered after the title stopped waiting still counts.
    if (std::string late = m_fetches->takeMessage(); !late.empty())
        m_message = std::move(late);
    if (std::string late = m_fetches->takeLatestVersion(); !late.empty())
        m_latestVersion = std::move(late);
    web::checkVersion(ctx, m_latestVersion);
}

void screen_0::draw(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    target.clear(sf::Color::Black);
    sf::View view(sf::FloatRect(0.f, 0.f, 1024.f, 768.f));
    view.setViewport(ctx.viewport.width > 0.f ? ctx.viewport : sf::FloatRect(0.f, 0.f, 1.f, 1.f));
    target.setView(view);
    drawBackdrop(target, gfx);

    m_clickText.setFont(gfx.font);
    m_clickText.setCharacterSize(24);
    m_clickText.setString(trText("Click To Start"));
    m_clickText.setPosition(0.415f * 1024.f, 0.8f * 768.f);
    target.draw(m_clickText);

    m_versionText.setFont(gfx.font);
    m_versionText.setCharacterSize(8);
    // The latest version is shown beside the local one only when a newer one is known.
    m_versionText.setString(ctx.newerVersionAvailable
                                ? "local: " + ctx.localVersion + "   latest: " + ctx.latestVersion
                                : ctx.localVersion);
    m_versionText.setPosition(4.f, 756.f);
    target.draw(m_versionText);

    m_creditsText.setFont(gfx.font);
    m_creditsText.setCharacterSize(12);
    m_creditsText.setString(m_credits.text);
    m_creditsText.setFillColor(
        sf::Color(250, 250, 250, static_cast<sf::Uint8>(255.f * std::clamp(m_credits.alpha, 0.f, 1.f))));
    m_creditsText.setPosition(720.f, 768.f + m_credits.offset);
    target.draw(m_creditsText);

    m_messageText.setFont(gfx.font);
    m_messageText.setCharacterSize(12);
    m_messageText.setString(sf::String::fromUtf8(m_message.begin(), m_message.end()));
    m_messageText.setFillColor(sf::Color(255, 144, 34, 255));
    m_messageText.setPosition(0.06f * 1024.f, 0.77f * 768.f);
    target.draw(m_messageText);
}

void screen_0::drawBackdrop(sf::RenderTarget& target, GraphicsResources& gfx)
{
    m_batches.setSmoothEdges(gfx.smoothEdges);
    // Background and strip are drawn once into a render texture of the graphics size. The version
    // is bumped with each rebuild and passed to m_backdropCopy.
    if (!m_backdrop) {
        auto backdrop = std::make_unique<sf::RenderTexture>();
        if (backdrop->create(static_cast<unsigned>(gfx.width), static_cast<unsigned>(gfx.height))) {
            backdrop->clear(sf::Color::Black);
            draw::background(*backdrop, gfx);
            backdrop->draw(m_stripSprite);
            backdrop->display();
            m_backdrop = std::move(backdrop);
            ++m_backdropVersion;
        }
    }
    // If the render texture can't be created, the frame is drawn directly, and the build is tried
    // again each frame.
    if (!m_backdrop) {
        draw::background(target, gfx);
        draw::particles(target, m_particles, m_batches);
        target.draw(m_stripSprite);
        return;
    }
    const sf::Vector2u size = m_backdrop->getSize();
    m_backdropCopy.draw(target, *m_backdrop, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, {},
                        m_backdropVersion);

    // Bubbles passing behind the strip: there the slide is laid again, the
    // bubbles go over it and the strip over them, as without the backdrop.
    // The strip covers the pixel rows from firstStripRow on, one per row of
    // its picture.
    const float stripTop = m_stripSprite.getPosition().y;
    // For example, the strip top of 153.6 gives ceil(153.1) = 154 as the first covered row.
    const int firstStripRow = static_cast<int>(std::ceil(stripTop - 0.5f));
    const int stripRows = static_cast<int>(m_logoStrip.getSize().y);
    float left = 0.f;
    float right = -1.f;
    float top = 0.f;
    float bottom = -1.f;
    for (int i = 0; i < m_particles.particleCount(); ++i) {
        const Particle& p = m_particles.particle(i);
        // A particle and the faint wash a pixel larger all round.
        const float x0 = p.x - 1.f;
        const float y0 = p.y - 1.f;
        const float x1 = p.x + p.size + 1.f;
        const float y1 = p.y + p.size + 1.f;
        // Skips particles wholly above or below the strip, keeping a one-row margin. right below
        // left marks the box as still empty.
        if (y1 < static_cast<float>(firstStripRow - 1) || y0 > static_cast<float>(firstStripRow + stripRows + 1))
            continue;
        if (right < left) {
            left = x0;
            right = x1;
            top = y0;
            bottom = y1;
        } else {
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y0);
            bottom = std::max(bottom, y1);
        }
    }
    // Clamps the union box, grown by 1 px, to screen columns and to strip rows counted from
    // firstStripRow.
    const int x0 = std::clamp(static_cast<int>(std::floor(left)) - 1, 0, gfx.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(right)) + 1, 0, gfx.width);
    const int row0 = std::clamp(static_cast<int>(std::floor(top)) - 1 - firstStripRow, 0, stripRows);
    const int row1 = std::clamp(static_cast<int>(std::ceil(bottom)) + 1 - firstStripRow, 0, stripRows);
    const bool behindStrip = right >= left && x1 > x0 && row1 > row0;
    if (behindStrip) {
        sf::Sprite slide(gfx.background.getTexture(),
                         {x0, gfx.height + firstStripRow + row0, x1 - x0, row1 - row0});
        slide.setPosition(static_cast<float>(x0), static_cast<float>(firstStripRow + row0));
        // BlendNone overwrites the strip pixels there with plain background, so the bubbles drawn
        // next appear behind the strip slice redrawn after them.
        target.draw(slide, sf::RenderStates(sf::BlendNone));
    }
    draw::particles(target, m_particles, m_batches);
    if (behindStrip) {
        sf::Sprite strip(m_logoStrip.getTexture(), {x0, row0, x1 - x0, row1 - row0});
        strip.setPosition(static_cast<float>(x0), stripTop + static_cast<float>(row0));
        target.draw(strip);
    }
}
