#pragma once
// A speed surface: any body that starts touching it has its velocity scaled by
// 1 + step × `Force` (2 % a contact with the default Force of 1 and 0.02 s steps); a
// negative Force slows. Once per contact: rolling on gains nothing more. Not a level client.
#include "platform/registry.h"

class speedMaterial : public tw::Component {
public:
    float Force = 1.f;

    void onCollisionEnter(const tw::Collision& collision) override;

    static void describe(tw::TypeBuilder<speedMaterial>& t);
};
