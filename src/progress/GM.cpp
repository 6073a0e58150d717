#include "progress/GM.h"

#include "platform/audio/mixer.h"
#include "platform/engine.h"

// A module so that each engine owns one set of flags.
TW_ENGINE_MODULE(GM, 900);

void GM::beforeEvents() {
    if (auto* mixer = engine_.module<tw::Mixer>()) mixer->setVolume(playMusic ? 1.f : 0.f);
}

GM& GM::of(tw::Engine& engine) { return *engine.module<GM>(); }
