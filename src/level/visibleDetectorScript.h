#pragma once
// A visibility zone: the colliders overlapping its box before the first frame are its
// members; their skinned meshes are hidden from the second frame on, then follow the last
// `enabler` or `disabler` the ball entered. The box is centred on the zone, as large as its
// scale on each axis and aligned with the world axes. Not a level client.
#include <vector>

#include "platform/registry.h"

namespace tw {
class Collider;
}

class visibleDetectorScript : public tw::Component {
public:
    // Weak: a member destroyed later is passed over.
    std::vector<tw::Handle<tw::Collider>> hitColliders;

    void start() override;
    // After `time` seconds of game time, switches the first skinned-mesh renderer of every
    // member on (`ok`) or off. The routine belongs to whoever starts it.
    tw::Routine makeVisible(bool ok, float time);

    static void describe(tw::TypeBuilder<visibleDetectorScript>& t);
};
