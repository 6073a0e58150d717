/*
 * Registers the component and looks up its rigid body at start.
 */
#include "mechanisms/ball_rotation.h"

#include "platform/physics/rigidbody.h"

TW_COMPONENT(ball_rotation);

void ball_rotation::start() { myRb = tw::Handle<tw::Rigidbody>(getComponent<tw::Rigidbody>()); }
