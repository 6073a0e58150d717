#pragma once
// A short trail behind a fast body: the particle system on this object emits only while the
// rigid body it rides (its own or a parent's) moves faster than `minSpeed`, more the faster.
#include "platform/handle.h"
#include "platform/registry.h"

namespace tw {
class ParticleSystem;
class Rigidbody;
}  // namespace tw

class speedTrail : public tw::Component {
public:
    float minSpeed = 4.5f;     // m/s before the trail shows
    float ratePerSpeed = 9.f;  // particles a second per m/s above minSpeed
    float maxRate = 90.f;

    void start() override;
    void update() override;
    static void describe(tw::TypeBuilder<speedTrail>& t);

private:
    tw::Handle<tw::ParticleSystem> trail_;
    tw::Handle<tw::Rigidbody> body_;
};
