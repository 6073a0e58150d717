#pragma once
// Finding the level controller and registering with it, for components that need nothing
// else from it (so they need not include levelManager.h). Defined in levelManager.cpp.
#include "platform/handle.h"

namespace tw {
class Component;
class Engine;
}  // namespace tw
class levelManager;

// The level controller of the loaded level: the levelManager of "Main Camera".
levelManager* findLevelManager(tw::Engine& engine);
// The level-client registration: fills an empty reference from "Main Camera" and registers
// `client` with it. Returns the controller (nullptr when the scene has none).
levelManager* registerLevelClient(tw::Component& client, tw::Handle<levelManager>& ref);
// The run of `ref`'s level (0 without a controller), to note when a delayed routine starts.
int currentRun(const tw::Handle<levelManager>& ref);
// False once a restart or a checkpoint return has begun a run after `run`: a boom, a win, a
// box's reopen or a pad's recovery left over from the old run must not act on the new one.
bool isCurrentRun(const tw::Handle<levelManager>& ref, int run);
