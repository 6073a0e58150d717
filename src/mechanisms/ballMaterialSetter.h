#pragma once
// The ball maker: copies the selected skin's ball template under its own object as "ball_base".
#include <vector>

#include "platform/registry.h"

class ballMaterialSetter : public tw::Component {
public:
    // One complete ball per skin: the template for skin id sits at place id - 1.
    std::vector<tw::Handle<tw::SceneObject>> templateArray;
    tw::Handle<tw::SceneObject> childBall;

    void awake() override { setActualMaterial(); }
    // Copies the selected skin's ball template as "ball_base" (the first skin when none fits).
    void setActualMaterial();

    static void describe(tw::TypeBuilder<ballMaterialSetter>& t);
};
