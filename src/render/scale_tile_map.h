#pragma once
// Keeps a cube's texture at one repeat per unit of scale: the cube's own mesh copy gets its
// texture coordinates rewritten from the object's local scale whenever that scale changes,
// and the main texture is made to repeat.
#include <vector>

#include "platform/graphics/mesh.h"
#include "platform/registry.h"

class scale_tile_map : public tw::Component {
public:
    // The local scale at the last rewrite; (0, 0, 0) until the first one.
    tw::Vec3 _currentScale{0.f};

    void start() override { Calculate(); }
    void update() override { Calculate(); }
    // Rewrites the coordinates if the scale changed.
    void Calculate();

    static void describe(tw::TypeBuilder<scale_tile_map>& t);

private:
    tw::MeshPtr GetMesh();
    // Fills the 24 cube coordinates from _currentScale; returns the same array.
    std::vector<tw::Vec2>& SetupUvMap(std::vector<tw::Vec2>& meshUVs);
    // At a stored scale of (1, 1, 1): puts the plain built-in cube mesh back; true if it did.
    bool CheckForDefaultSize();
    bool warned_ = false;
};

// The engine's vector equality: closer than about 0.00001 (squared distance below the square
// of 0.00001, in 32-bit floats).
bool vectorsEqual(const tw::Vec3& a, const tw::Vec3& b);
