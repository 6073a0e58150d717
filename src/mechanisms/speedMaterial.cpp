#include "mechanisms/speedMaterial.h"

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void speedMaterial::describe(tw::TypeBuilder<speedMaterial>& t) { t.field("Force", &speedMaterial::Force); }
TW_COMPONENT(speedMaterial);

void speedMaterial::onCollisionEnter(const tw::Collision& collision) {
    // No tag test: every body gains. A static collider has no body and nothing to speed up.
    tw::Rigidbody* body = collision.rigidbody.get();
    if (!body || body->isKinematic()) return;
    const tw::Vec3 v = body->velocity();
    const tw::Vec3 after = v + v * engine().time().deltaTime() * Force;
    body->setVelocity(after);
    // A ball bouncing along the strip touches it again and again: one zip at a time.
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled() && !sound->isPlaying()) sound->play();
    tw::Events& ev = engine().events();
    if (ev.active())
        ev.emit("speed_boost", {{"surface", object().path()},
                                {"object", collision.gameObject ? collision.gameObject->path() : std::string()},
                                {"before", glm::length(v)},
                                {"after", glm::length(after)}});
}
