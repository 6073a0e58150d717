#pragma once
// A small physics scene for tests: one physics step a frame (50 frames a second), boxes,
// balls and a component that writes down every callback it gets.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "test_support.h"

namespace twtest {

// Writes "enter X", "exit X" and "hit X" (X the other collider's object) and runs hooks.
class Recorder : public tw::Component {
public:
    std::vector<std::string> log;
    std::function<void(tw::Collider&)> enterHook, exitHook;
    std::function<void(const tw::Collision&)> hitHook;
    std::vector<tw::Collision> hits;
    float deltaInCallback = -1.f;
    bool inPhysicsInCallback = false;

    void onTriggerEnter(tw::Collider& other) override {
        note("enter " + other.object().name());
        if (enterHook) enterHook(other);
    }
    void onTriggerExit(tw::Collider& other) override {
        note("exit " + other.object().name());
        if (exitHook) exitHook(other);
    }
    void onCollisionEnter(const tw::Collision& c) override {
        note("hit " + c.gameObject->name());
        hits.push_back(c);
        if (hitHook) hitHook(c);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

private:
    void note(std::string line) {
        log.push_back(std::move(line));
        deltaInCallback = engine().time().deltaTime();
        inPhysicsInCallback = engine().time().inPhysicsStep();
    }
};

struct PhysicsScene {
    TestEngine e;
    PhysicsScene() { e->time().setTargetFrameRate(50); }

    tw::PhysicsWorld& physics() { return tw::PhysicsWorld::of(*e); }
    tw::World& world() { return e->world(); }

    // Frames of 0.02 s: one physics step each.
    void steps(int n) { e.frames(n); }

    tw::SceneObject& box(const std::string& name, tw::Vec3 pos, tw::Vec3 size, bool trigger = false) {
        tw::SceneObject& o = world().createObject(name, 0);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<tw::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        o.addComponent<Recorder>();
        return o;
    }

    // A dynamic ball (radius 0.5 unless said), tag "Player".
    tw::SceneObject& ball(const std::string& name, tw::Vec3 pos, bool gravity = true) {
        tw::SceneObject& o = world().createObject(name, 0);
        o.setTag("Player");
        o.transform().setPosition(pos);
        o.addComponent<tw::SphereCollider>();
        auto& rb = o.addComponent<tw::Rigidbody>();
        rb.setUseGravity(gravity);
        rb.setAngularDrag(0.f);
        o.addComponent<Recorder>();
        return o;
    }

    static Recorder& rec(tw::SceneObject& o) { return *o.getComponent<Recorder>(); }
    static tw::Rigidbody& body(tw::SceneObject& o) { return *o.getComponent<tw::Rigidbody>(); }
};

}  // namespace twtest
