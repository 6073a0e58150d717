#pragma once
// Makes a pad's state readable: while the pad holds the ball (a magnet pad: ready to throw) or
// has it passing over (a pad without magnet: its tap window), its rim lights up and a column of
// light stands on its plate, swelling gently. Visual only: it reads the pad, never changes it.
#include "platform/graphics/graphics.h"
#include "platform/handle.h"
#include "platform/registry.h"

class velocityPunch;
namespace tw {
class MeshRenderer;
}

class padGlow : public tw::Component {
public:
    tw::Handle<tw::SceneObject> glow;   // the column of light, shown while lit
    tw::Handle<tw::SceneObject> rim;    // its renderer takes `litRim` while lit
    tw::MaterialPtr litRim;
    // A pad without magnet lights in its own colour: the ball only passes over it.
    tw::MaterialPtr looseGlow, looseLitRim;
    float pulseRate = 1.6f;   // swells a second, unscaled time (it keeps breathing in a pause)
    float pulseSize = 0.08f;  // share of the column's size

    void start() override;
    void update() override;
    bool lit() const { return lit_; }

    static void describe(tw::TypeBuilder<padGlow>& t);

private:
    void setLit(bool on);
    tw::Handle<velocityPunch> pad_;
    tw::MaterialPtr rimMaterial_, litRim_;
    tw::Vec3 glowScale_{1.f};
    bool lit_ = false;
};
