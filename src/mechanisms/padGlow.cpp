/*
 * Turns a pad's readyPunch flag into light. At start it stores the rim's normal material and the
 * column's size, and picks the lit materials by the kind of pad. Each frame compares the flag with
 * lit_, calls setLit on a change and, while lit, pulses the column.
 */
#include "mechanisms/padGlow.h"

#include <cmath>

#include "mechanisms/velocityPunch.h"
#include "platform/engine.h"
#include "platform/graphics/renderer.h"

void padGlow::describe(tw::TypeBuilder<padGlow>& t) {
    t.field("glow", &padGlow::glow)
        .field("rim", &padGlow::rim)
        .field("litRim", &padGlow::litRim)
        .field("looseGlow", &padGlow::looseGlow)
        .field("looseLitRim", &padGlow::looseLitRim)
        .field("pulseRate", &padGlow::pulseRate)
        .field("pulseSize", &padGlow::pulseSize);
}
TW_COMPONENT(padGlow);

namespace {
tw::MeshRenderer* rendererOf(const tw::Handle<tw::SceneObject>& o) {
    return o ? o->getComponent<tw::MeshRenderer>() : nullptr;
}
}  // namespace

void padGlow::start() {
    pad_ = tw::Handle<velocityPunch>(getComponent<velocityPunch>());
    if (!pad_) engine().log().warning("padGlow on '" + object().path() + "': no velocityPunch here; it stays dark");
    if (auto* r = rendererOf(rim)) rimMaterial_ = r->sharedMaterial();
    const bool loose = pad_ && !pad_->isMagnit;
    // A pad without magnet falls back to litRim when it has no colour of its own.
    litRim_ = loose && looseLitRim ? looseLitRim : litRim;
    if (auto* r = rendererOf(glow); r && loose && looseGlow) r->setSharedMaterial(looseGlow);
    if (glow) {
        glowScale_ = glow->transform().localScale();
        glow->setActive(false);
    }
    // Matches the column hidden above, so a pad that is ready at once still lights in the first
    // update.
    lit_ = false;
}

void padGlow::update() {
    const velocityPunch* pad = pad_.get();
    const bool on = pad && pad->readyPunch;
    if (on != lit_) setLit(on);
    if (!lit_ || !glow) return;
    const double t = engine().time().unscaledTime();
    const float swell = 1.f + pulseSize * static_cast<float>(std::sin(t * pulseRate * 2.0 * 3.14159265358979));
    // Height shrinks as width grows: at pulseSize 0.08 the column peaks at 1.08 times its width
    // and 0.92 times its height.
    glow->transform().setLocalScale(tw::Vec3(glowScale_.x * swell, glowScale_.y * (2.f - swell), glowScale_.z * swell));
}

void padGlow::setLit(bool on) {
    lit_ = on;
    if (glow) {
        glow->setActive(on);
        // Back to the stored size, since the last pulse may have left the column stretched.
        glow->transform().setLocalScale(glowScale_);
    }
    if (auto* r = rendererOf(rim); r && litRim_) r->setSharedMaterial(on ? litRim_ : rimMaterial_);
}
