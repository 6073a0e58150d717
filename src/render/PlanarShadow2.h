#pragma once
// Hands the plane height to the object's own material instance as "planeHeight", which the
// planar-shadow material reads. Done once before the first frame.
#include "platform/graphics/material.h"
#include "platform/registry.h"

class PlanarShadow2 : public tw::Component {
public:
    float planeHeight = 0.f;
    // Set in the scene; not read here.
    tw::MaterialPtr planarMat;

    void start() override;
    static void describe(tw::TypeBuilder<PlanarShadow2>& t);
};
