// The game state with the course and the network endpoint of the networked
// war game beside it: everything a game plays on, without a window.
#pragma once

#include "net/NetSession.h"
#include "world/PlayState.h"

struct SessionState : PlayState {
    SessionState() { net.context = this; }

    // The "Network Setup" page sets its role and the local player's device.
    NetSession net;
};
