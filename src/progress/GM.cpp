#include "progress/GM.h"

#include "platform/engine.h"

// No hooks: a module only so that each engine owns one set of flags.
TW_ENGINE_MODULE(GM, 900);

GM& GM::of(tw::Engine& engine) { return *engine.module<GM>(); }
