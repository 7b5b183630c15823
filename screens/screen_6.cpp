/*
 * Runs the local war screen. Run hands playFrames three callbacks: event handling, the per-frame
 * step and drawing. Each frame samples the seats' held input into the arena, steps it and plays
 * its sound cues, then asks afterFrame and the pending reset whether to leave for the menu. The
 * arena is held in owned, made here or handed in by a derived screen's constructor, and field
 * refers to it. Drawing goes back to front: background, microbes, bubbles, particles, paddles and
 * bumpers, the countdown banner, the batched corner counts, the overlay, the winner's pane and
 * what derived screens draw on top.
 */
#include "screens/screen_6.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <box2d/box2d.h>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "game/GameContext.h"
#include "screens/ControlInput.h"
#include "state/Globals.h"
#include "state/RequestedPage.h"
#include "game/FrameLoop.h"
#include "game/Settings.h"
#include "gfx/GraphicsResources.h"
#include "screens/FieldDrawing.h"
#include "screens/SymbolDrawing.h"
#include "world/Units.h"
#include "state/Translation.h"

namespace {

// Converts a body's physics position in metres to pixels.
sf::Vector2f pixelsOf(const b2Body* body)
{
    const b2Vec2 p = body->GetPosition();
    return {toPixels(p.x), toPixels(p.y)};
}

}  // namespace

// Delegates with a freshly made WarField, so owned and field refer to the same arena.
screen_6::screen_6(GameContext& ctx) : screen_6(ctx, std::make_unique<WarField>(ctx)) {}

// owned is declared before field, so it is initialised first and *owned is valid when field binds
// to it; reordering those members would break that.
screen_6::screen_6(GameContext&, std::unique_ptr<WarField> arena) : owned(std::move(arena)), field(*owned)
{
    frameClock.restart();
}

int screen_6::handleEvent(const sf::Event& event, GameContext& ctx)
{
    switch (event.type) {
    case sf::Event::Closed:
        return -1;
    case sf::Event::KeyPressed:
    case sf::Event::JoystickButtonPressed:
        // A pause leaves for the menu opened on its pause page, with the menu music started and
        // the game marked paused.
        if (pausedBy(event, ctx)) {
            ctx.requestedPage = PagePause;
            ctx.audio.enterMenuMusic();
            ctx.paused = true;
            return ScreenMenu;
        }
        if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::V)
            ctx.audio.musicVolumeDown();
        break;
    case sf::Event::MouseMoved:
        // Pointer moves go to the arena; the network screen reads its pointer position back from
        // there.
        field.pointerMoved(ctx, event.mouseMove.x, event.mouseMove.y);
        break;
    default:
        // Mouse buttons do nothing in war: the one bubble launches by itself.
        break;
    }
    return keepRunning;
}

bool screen_6::pausedBy(const sf::Event& event, GameContext& ctx)
{
    // The keyboard's pause key, or the pause button of any seat's joystick.
    if (event.type == sf::Event::KeyPressed)
        return controls::pauses(event, ctx.controls, DeviceKeyboard);
    // A key event is checked only against the keyboard's bindings; any other event is checked
    // against each seat's device, so any seated joystick can pause.
    for (const Seat& seat : field.seatsOf(ctx))
        if (controls::pauses(event, ctx.controls, seat.device))
            return true;
    return false;
}

void screen_6::sampleHeldInput(GameContext& ctx)
{
    WarHeldInput& held = field.held;
    // Held state is cleared first each frame, so a seat whose device changed leaves no stale
    // steering.
    held.joystickX.fill(0.f);
    held.left = held.right = false;
    for (const Seat& seat : field.seatsOf(ctx)) {
        // Only seats on the four joystick devices from DeviceJoystick1 steer by stick; the device
        // value itself indexes joystickX and the joystick settings.
        if (seat.device >= DeviceJoystick1 && seat.device <= DeviceJoystick1 + 3) {
            const auto joystick = static_cast<unsigned>(seat.device);
            // An unplugged joystick reads 0 and so does not turn.
            held.joystickX[joystick] = controls::steering(joystick, ctx.controls.joysticks[joystick]);
        }
        // Keyboard seats set the shared left and right flags from the bound keys.
        if (seat.device == DeviceKeyboard) {
            held.left = controls::keyHeld(ctx.controls.keys.left);
            held.right = controls::keyHeld(ctx.controls.keys.right);
        }
    }
}

int screen_6::Run(GraphicsResources& gfx, GameContext& ctx)
{
    sf::RenderWindow& window = *ctx.window;
    // A pending restart resets the arena before the first frame.
    if (ctx.restartRequested)
        Reset(ctx);
    bannerText.setFont(gfx.font);
    countText.setFont(gfx.font);
    window.setMouseCursorVisible(ctx.settings.showMouse);
    field.fieldView.setViewport(ctx.viewport);
    // The clock restarts so the time spent on other screens is not taken as the first frame's
    // step.
    frameClock.restart();
    return playFrames(ctx, frameClock,
                      {[&](const sf::Event& event) { return handleEvent(event, ctx); },
                       [&](double dt) { return advance(ctx, dt); }, [&] { draw(window, gfx, ctx); }});
}

int screen_6::advance(GameContext& ctx, double frameSeconds)
{
    sampleHeldInput(ctx);
    Update(ctx, frameSeconds);
    ctx.playSoundCues();
    // A derived screen's afterFrame may leave first; otherwise the round-over page follows once
    // resetPending is set.
    if (const int next = afterFrame(ctx); next != keepRunning)
        return next;
    if (!resetPending)
        return keepRunning;
    ctx.requestedPage = PageRoundOver;
    return ScreenMenu;
}

void screen_6::draw(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    target.clear(sf::Color::Black);
    target.setView(field.fieldView);
    batches.setSmoothEdges(gfx.smoothEdges);
    draw::background(target, gfx);
    draw::microbes(target, field.pool, batches);
    if (ctx.settings.symbols)
        draw::microbeSymbols(target, field.pool);
    draw::bubbles(target, field.bubbles, field.catcher, gfx, batches);
    draw::particles(target, field.particles, batches);
    drawWarBodies(target, gfx);
    drawBanner(target, gfx);
    // The corner counts share one size, so they go out in one draw.
    batches.text.clear();
    drawCounts(target, ctx);
    batches.text.draw(target);
    drawOverlay(target, gfx, ctx);
    // The winner is named over everything in play, the chat lines too.
    drawWinner(target, gfx, ctx);
    drawOnTop(target, gfx, ctx);
}

void screen_6::drawWarBodies(sf::RenderTarget& target, const GraphicsResources& gfx)
{
    VertexBatch& sprites = batches.sprites;
    sprites.clear();
    // Each seat's paddle is a 64-pixel square centred on its body, cut from the paddle texture at
    // x 896 once the seat is out and at the origin otherwise; all go out in one draw.
    for (int s = 0; s < WarField::seatCount; ++s) {
        const WarBody& paddle = field.warBodies[static_cast<std::size_t>(s)];
        const sf::Vector2f p = pixelsOf(paddle.body);
        sprites.sprite(sf::Transform().translate(p.x - 32.f, p.y - 32.f), {64.f, 64.f},
                       paddle.out ? sf::IntRect(896, 0, 128, 128) : sf::IntRect(0, 0, 128, 128), sf::Color::White);
    }
    sprites.draw(target, sf::RenderStates(&gfx.paddle));
    // The bumper picture is a translucent panel whose edge strips read as
    // stray bars, so the bumpers are drawn as the round caps they are.
    VertexBatch& shapes = batches.shapes;
    shapes.clear();
    // Bodies from firstBumper up to index 7 are bumpers: each a translucent disc plus a ring of
    // thickness -3, both with 90 points, batched into one draw.
    for (int e = WarField::firstBumper; e < 8; ++e) {
        const WarBody& bumper = field.warBodies[static_cast<std::size_t>(e)];
        const sf::Vector2f centre = pixelsOf(bumper.body);
        shapes.disc(centre, bumper.drawRadius, sf::Color(60, 90, 140, 90), 90);
        shapes.ring(centre, bumper.drawRadius, -3.f, sf::Color(180, 210, 255, 160), 90);
    }
    shapes.draw(target);
}

void screen_6::drawBanner(sf::RenderTarget& target, const GraphicsResources& gfx)
{
    static const char* const stageLines[] = {N_("  GO!"), N_("  Set"), N_("Ready")};
    // countdownStage is clamped to 0 through 2 to index the lines, 0 being GO! and 2 Ready.
    const int stage = std::clamp(field.countdownStage, 0, 2);
    const float w = static_cast<float>(viewWidth);
    sf::Sprite banner(gfx.bumper);
    bannerText.setString(trText(stageLines[stage]));
    bannerText.setCharacterSize(30);
    // While the countdown runs, the banner is drawn opaque and the arena is told to hold it; its
    // text sits 70 pixels further right than in the fade below.
    if (field.countdownTicks >= 1) {
        banner.setPosition(0.76f * w + field.bannerSlide, 260.f);
        bannerText.setPosition(0.77f * w + field.bannerSlide + 70.f, 277.f);
        bannerText.setFillColor(sf::Color::White);
        target.draw(banner);
        target.draw(bannerText);
        field.holdBanner();
        return;
    }
    // After the countdown the banner fades with bannerFade: a fade of 1 gives alpha 0, and each
    // further step adds about 5.67, so 46 gives 255.
    if (field.bannerFade <= 0)
        return;
    const auto alpha = static_cast<sf::Uint8>(std::lround(static_cast<float>(field.bannerFade - 1) * 5.666667f));
    banner.setColor(sf::Color(255, 255, 255, alpha));
    banner.setPosition(0.76f * w + field.bannerSlide, 260.f);
    bannerText.setFillColor(sf::Color(255, 255, 255, alpha));
    bannerText.setPosition(0.77f * w + field.bannerSlide, 277.f);
    target.draw(banner);
    target.draw(bannerText);
    bannerText.setFillColor(sf::Color::White);
}

void screen_6::drawWinner(sf::RenderTarget& target, const GraphicsResources& gfx, const GameContext& ctx)
{
    const GameState::WarResult& result = ctx.warResult;
    // Nothing is drawn until the round is over and the result is decided; a negative winner means
    // nobody won.
    if (!field.roundOver || !result.decided)
        return;
    const std::string line = result.winner >= 0
                                 ? fill(tr("%s wins!"), {result.names[static_cast<std::size_t>(result.winner)]})
                                 : tr("Nobody wins!");
    winnerText.setFont(gfx.font);
    winnerText.setString(sf::String::fromUtf8(line.begin(), line.end()));
    winnerText.setCharacterSize(44);
    winnerText.setFillColor(sf::Color::White);
    winnerText.setOutlineColor(sf::Color(10, 40, 48, 220));
    winnerText.setOutlineThickness(3.f);
    const sf::FloatRect bounds = winnerText.getLocalBounds();
    // Centres the text's visible bounds across the view's width, rounded to a whole pixel; the
    // bounds' left offset is subtracted because glyphs start past the text's origin.
    const float x = std::round(0.5f * (static_cast<float>(viewWidth) - bounds.width) - bounds.left);
    const float y = 330.f;
    // On a dark pane of the slide's colours, so it reads over anything in flight.
    sf::RectangleShape pane({bounds.width + 80.f, bounds.height + 44.f});
    // The pane reaches 40 pixels past the text on each side and 22 above and below it.
    pane.setPosition(x + bounds.left - 40.f, y + bounds.top - 22.f);
    pane.setFillColor(sf::Color(8, 30, 36, 200));
    pane.setOutlineColor(sf::Color(120, 200, 210, 170));
    pane.setOutlineThickness(2.f);
    target.draw(pane);
    winnerText.setPosition(x, y);
    target.draw(winnerText);
}

void screen_6::drawCounts(sf::RenderTarget& target, const GameContext& ctx)
{
    // Every seat gets a count, labelled by its one-based number.
    for (int s = 0; s < WarField::seatCount; ++s)
        drawCount(target, s,
                  fill(tr("Player %d: %d"),
                       {std::to_string(s + 1), std::to_string(ctx.warCounts[static_cast<std::size_t>(s)])}));
}

void screen_6::drawCount(sf::RenderTarget&, int seat, const std::string& label)
{
    // Seats 0 and 1 sit along the top and 2 and 3 along the bottom, even seats on the left; the
    // text is only added to the batch, which draw sends out.
    static constexpr float countX[WarField::seatCount] = {15.f, 904.f, 15.f, 904.f};
    static constexpr float countY[WarField::seatCount] = {65.f, 65.f, 721.f, 721.f};
    countText.setCharacterSize(20);
    countText.setString(sf::String::fromUtf8(label.begin(), label.end()));
    countText.setPosition(countX[seat], countY[seat]);
    batches.text.add(countText);
}
