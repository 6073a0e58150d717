#include "mechanisms/platformGuide.h"

#include <algorithm>
#include <cmath>

#include "mechanisms/platform.h"
#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/world.h"
#include "render/shape_builder.h"

void platformGuide::describe(tw::TypeBuilder<platformGuide>& t) {
    t.field("deckSize", &platformGuide::deckSize).field("thickness", &platformGuide::thickness).field("dash", &platformGuide::dash);
}
TW_COMPONENT(platformGuide);

tw::MeshPtr platformGuide::build(const tw::Vec3& deck, float travel, float thickness, float dash) {
    render::ShapeBuilder s(tw::Vec3(1.f), 1);
    const tw::Vec3 h = deck * 0.5f;
    const float t = std::max(thickness, 0.005f) * 0.5f;
    const float lo = std::min(0.f, travel) - h.y, hi = std::max(0.f, travel) + h.y;
    const float step = std::max(dash, 0.02f);
    // Rails at the four corners, dashed from the lowest face to the highest the deck reaches.
    for (float x : {-h.x, h.x})
        for (float z : {-h.z, h.z})
            for (float y = lo; y < hi; y += step * 1.8f)
                s.box({x - t, y, z - t}, {x + t, std::min(y + step, hi), z + t}, 0);
    // The deck's outline where its travel ends.
    const float y = travel >= 0.f ? hi : lo;
    s.box({-h.x - t, y - t, -h.z - t}, {h.x + t, y + t, -h.z + t}, 0);
    s.box({-h.x - t, y - t, h.z - t}, {h.x + t, y + t, h.z + t}, 0);
    s.box({-h.x - t, y - t, -h.z + t}, {-h.x + t, y + t, h.z - t}, 0);
    s.box({h.x - t, y - t, -h.z + t}, {h.x + t, y + t, h.z - t}, 0);
    return s.finish("PlatformGuide");
}

void platformGuide::start() {
    tw::SceneObject* parent = object().parent();
    platform* p = parent ? parent->getComponent<platform>() : nullptr;
    if (!p) {
        engine().log().warning("platformGuide on '" + object().path() + "': its parent is no platform; it shows nothing");
        return;
    }
    platform_ = tw::Handle<platform>(p);
    bound_ = true;
    tw::Transform& own = parent->transform();
    const tw::Vec3 scale = own.lossyScale();
    const tw::Quat turn = own.rotation();
    const tw::Vec3 at = own.position();
    // Out of the moving platform, in its axes at its start pose and at a unit scale.
    object().setParent(nullptr);
    transform().setPosition(at);
    transform().setRotation(turn);
    transform().setLocalScale(tw::Vec3(1.f));
    if (auto* filter = getComponent<tw::MeshFilter>()) filter->setMesh(build(deckSize * glm::abs(scale), p->distance, thickness, dash));
}

void platformGuide::update() {
    // The platform is gone (a level object destroyed on its own): so is its guide.
    if (bound_ && !platform_) engine().world().destroy(object());
}
