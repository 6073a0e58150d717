#pragma once
// Shows where a platform (its parent) can go: dashed rails at the deck's corners along its
// whole travel and the outline of the deck at the far end, faint and fixed in the world while
// the deck slides. At start it leaves the platform so it stays where the travel is; it goes
// away with its platform.
#include "platform/handle.h"
#include "platform/graphics/mesh.h"
#include "platform/registry.h"

class platform;

class platformGuide : public tw::Component {
public:
    tw::Vec3 deckSize{2.5f, 0.3f, 2.5f};  // the deck's size before the platform's scale
    float thickness = 0.05f;               // of the rails and the outline, world units
    float dash = 0.25f;                    // rail dash length; the gaps are 0.8 of it

    void start() override;
    void update() override;

    // The guide in the platform's axes, world units, from the start pose: a deck of world
    // size `deck` travelling `travel` along +y.
    static tw::MeshPtr build(const tw::Vec3& deck, float travel, float thickness, float dash);

    static void describe(tw::TypeBuilder<platformGuide>& t);

private:
    tw::Handle<platform> platform_;
    bool bound_ = false;
};
