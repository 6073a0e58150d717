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
