#include "app/ScreenLoop.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include "app/GameContext.h"
#include "app/cScreen.h"
#include "app/platform.h"
#include "state/Globals.h"

void runScreenLoop(const std::vector<cScreen*>& screens, GraphicsResources& gfx, GameContext& ctx)
{
    int current = ScreenTitle;
    while (current >= 0 && current < static_cast<int>(screens.size())) {
        current = screens[current]->Run(gfx, ctx);
        // Whatever a screen's last steps asked for is heard before the next.
        ctx.playSoundCues();
        if (resetPending && current >= 0 && current < static_cast<int>(screens.size()))
            screens[current]->Reset(ctx);
    }
}

int playFrames(GameContext& ctx, sf::Clock& frameClock, const FrameParts& parts)
{
    while (ctx.window->isOpen()) {
        sf::Event event;
        platform::pumpMessages(*ctx.window);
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
