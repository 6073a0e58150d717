#pragma once
// Dresses a pass-once box (its parent) so the player can read what it will do: a frame along
// its edges, and on every face but the bottom an open doorway with a "1" (you pass once) while
// the box is a trigger volume, a cross once it has turned solid. The marks keep one world size
// whatever the box's scale. Both looks are built for a scale at once, so the box turning solid
// in play only swaps meshes; they are built again when the scale changes.
#include "platform/graphics/mesh.h"
#include "platform/registry.h"

class boxDress : public tw::Component {
public:
    float edge = 0.09f;  // world units, the frame's thickness

    void start() override { refresh(); }
    void update() override { refresh(); }

    // The mesh for a box of world size `size`, in the box's unit space: sub-mesh 0 the frame,
    // sub-mesh 1 the marks (doorway and "1" when open, a cross when closed).
    static tw::MeshPtr build(const tw::Vec3& size, float edge, bool closed);

    static void describe(tw::TypeBuilder<boxDress>& t);

private:
    void refresh();
    tw::Vec3 builtFor_{0.f};
    int shownClosed_ = -1;
    tw::MeshPtr looks_[2];  // open, closed
};
