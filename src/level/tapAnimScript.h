#pragma once
// The tap hint: a backdrop panel and an animated hand over the level while game time stands
// still. The next press ends it and lets time run; the tap-driven pieces see the same press.
// The hand's animator runs in unscaled time, so it moves while the game is frozen.
#include "platform/anim/animator.h"
#include "platform/registry.h"

class levelManager;

class tapAnimScript : public tw::Component {
public:
    tw::Handle<tw::Animator> anim;
    tw::Handle<tw::SceneObject> matovayaPanel;
    tw::Handle<levelManager> levelManagerRef;

    void awake() override;
    void start() override;
    void update() override;
    // Starts the hint: panel, hand and freeze, each a routine one frame on.
    void workOnTap();
    // Ends a showing hint: panel and hand hidden, time scale 1.
    void doEndHelp();
    tw::Routine showPanel(float time);
    tw::Routine playTapAnim(float time);
    tw::Routine freezeTime(float time);
    // Between the freeze and the press that ends it.
    bool isShowing() const { return showing_; }

    static void describe(tw::TypeBuilder<tapAnimScript>& t);

private:
    void setHand(bool on);
    bool showing_ = false;
};
