/*
 * Runs a screen's frames until a part answers a screen number or the window closes: held and new
 * events first, then the fixed steps for the capped frame time, then drawing, showing and pacing.
 */
#include "game/FrameLoop.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include "app/platform.h"
#include "game/GameContext.h"

int playFrames(GameContext& ctx, sf::Clock& frameClock, const FrameParts& parts)
{
    sf::RenderWindow& window = *ctx.window;
    while (window.isOpen()) {
        sf::Event event;
        platform::pumpMessages(window);
        while (ctx.nextEvent(event))
            if (const int next = parts.event(event); next != keepRunning)
                return next;
        if (const int next = parts.advance(cappedFrameSeconds(frameClock)); next != keepRunning)
            return next;
        parts.present();
        ctx.showFrame();
    }
    return -1;
}
