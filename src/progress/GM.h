#pragma once
// Flags that live for one run of the program, shared by the menu, the levels and the ads.
// One set per engine, so every engine a test builds starts from the defaults.
#include "platform/engine_module.h"

namespace tw {
class Engine;
}

class GM : public tw::EngineModule {
public:
    explicit GM(tw::Engine& engine) : engine_(engine) {}

    // Set when a level is created; the tap tutorial reads it.
    bool canPlayOnTap = true;
    // The menu's music switch; the ball's tap sound follows it.
    bool playMusic = true;
    // Set by the market tutorial; the menu shows the skin screen when it is on.
    bool playMarketTutorial = false;

    // The flags of `engine`.
    static GM& of(tw::Engine& engine);

    // Every frame starts with the sound volume following the switch: all of the game's
    // sounds are on or off with it, the tap, the stings and the clicks alike.
    void beforeEvents() override;

private:
    tw::Engine& engine_;
};
