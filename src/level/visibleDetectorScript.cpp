#include "level/visibleDetectorScript.h"

#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

void visibleDetectorScript::describe(tw::TypeBuilder<visibleDetectorScript>&) {}
TW_COMPONENT(visibleDetectorScript);

void visibleDetectorScript::start() {
    // The absolute scale: a mirrored zone still spans a real box.
    const tw::Vec3 half = glm::abs(transform().localScale()) * 0.5f;
    hitColliders = tw::PhysicsWorld::of(engine()).overlapBox(transform().position(), half);
    startRoutine(makeVisible(false, 0.f));
}

tw::Routine visibleDetectorScript::makeVisible(bool ok, float time) {
    // Started by a trigger, this routine may outlive the zone.
    const tw::Handle<visibleDetectorScript> self(this);
    co_await tw::waitSeconds(time);
    if (!self) co_return;
    for (const tw::Handle<tw::Collider>& c : hitColliders) {
        if (!c) continue;
        if (auto* skin = c->object().getComponent<tw::SkinnedMeshRenderer>()) skin->setEnabled(ok);
    }
    if (engine().events().active()) engine().events().emit("zone_visible", {{"zone", object().path()}, {"visible", ok}});
}
