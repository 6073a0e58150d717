#pragma once
// Keeps a handle to the ball's rigid body; the ball's spin itself is all physics.
#include "platform/registry.h"

namespace tw {
class Rigidbody;
}

class ball_rotation : public tw::Component {
public:
    tw::Handle<tw::Rigidbody> myRb;

    void start() override;

    static void describe(tw::TypeBuilder<ball_rotation>&) {}
};
