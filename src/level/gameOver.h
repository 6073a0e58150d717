#pragma once
// A game-over object: the ball's touch loses the level, at the next frame or, with the boom
// picture, one second later.
#include "platform/registry.h"

class levelManager;
class yoba_boom_increaser;

class gameOver : public tw::Component {
public:
    tw::Handle<levelManager> lvlMngRef;
    tw::Handle<yoba_boom_increaser> yobaRefMaker;
    bool addYoba = false;

    void start() override;
    void onCollisionEnter(const tw::Collision& collision) override;
    // Waits `time` seconds of game time, then loses the level (doLoose).
    tw::Routine doGameOver(float time);

    static void describe(tw::TypeBuilder<gameOver>& t);
};
