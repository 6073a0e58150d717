#pragma once
// Dresses a hazard box as a bed of steel spikes: a dark core with a pyramid grid on every face
// but the bottom, the tips reaching the box's own faces, so what is seen stays inside what
// kills. Spikes keep one size in the world whatever the box's scale: the mesh is built in the
// object's space from its world scale, before the first frame and whenever that scale changes.
#include "platform/graphics/mesh.h"
#include "platform/registry.h"

class spikeShape : public tw::Component {
public:
    float spacing = 0.45f;  // world units between spike centres
    float height = 0.4f;    // world units from the core to the tips

    void start() override { rebuild(); }
    void update() override { rebuild(); }

    // The mesh for a box of world size `size`, in the box's unit space: sub-mesh 0 the core,
    // sub-mesh 1 the spikes.
    static tw::MeshPtr build(const tw::Vec3& size, float spacing, float height);

    static void describe(tw::TypeBuilder<spikeShape>& t);

private:
    void rebuild();
    tw::Vec3 builtFor_{0.f};
};
