// Every screen owns the window while its Run lasts and answers with the number
// of the screen that comes next (negative: quit).
#pragma once

#include "state/ScreenNumber.h"

class GraphicsResources;
struct GameContext;

class cScreen {
public:
    virtual ~cScreen() = default;
    virtual int Run(GraphicsResources& gfx, GameContext& ctx) = 0;
    virtual void Reset(GameContext& ctx) = 0;

    int logicalHeight = 768;
    int logicalWidth = 1024;
};
