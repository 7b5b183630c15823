#include "app/ScreenLoop.h"

#include "game/GameContext.h"
#include "game/cScreen.h"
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
