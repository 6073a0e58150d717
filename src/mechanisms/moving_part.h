#pragma once
// What the moving level pieces share: the part they move must carry a kinematic rigid body,
// so the physics layer carries and pushes what touches it instead of the part jumping.
#include "platform/component.h"

// True when `piece`'s object has a Rigidbody; one that is not kinematic is made kinematic
// (with a log line). Without one, logs once and returns false: the piece then does nothing.
bool requireKinematicBody(tw::Component& piece);
