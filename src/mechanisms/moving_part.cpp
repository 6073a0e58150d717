/*
 * Prepares the body of a level piece that is moved by code. A piece calls it at its start and
 * keeps the result, as kvazi_rope does to decide whether its update may turn the part.
 */
#include "mechanisms/moving_part.h"

#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/registry.h"

bool requireKinematicBody(tw::Component& piece) {
    const std::string who = (piece.type() ? piece.type()->name : std::string("piece")) + " on '" + piece.object().path() + "'";
    auto* body = piece.getComponent<tw::Rigidbody>();
    if (!body) {
        piece.engine().log().warning(who + ": no Rigidbody to move; it stays still");
        return false;
    }
    if (!body->isKinematic()) {
        piece.engine().log().warning(who + ": its Rigidbody is made kinematic, since the piece moves it");
        body->setIsKinematic(true);
    }
    return true;
}
