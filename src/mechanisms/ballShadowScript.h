#pragma once
// Keeps the ball's shadow object on the ball's position every frame.
#include "platform/registry.h"

class ballShadowScript : public tw::Component {
public:
    tw::Handle<tw::SceneObject> ballShadow;

    void update() override {
        if (tw::SceneObject* s = ballShadow.get()) s->transform().setPosition(transform().position());
    }

    static void describe(tw::TypeBuilder<ballShadowScript>& t) { t.field("ballShadow", &ballShadowScript::ballShadow); }
};
