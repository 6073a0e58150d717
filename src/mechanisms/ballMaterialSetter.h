#pragma once
// The ball maker: copies the selected skin's ball template under its own object as "ball_base".
#include <vector>

#include "platform/registry.h"
#include "platform/template_ref.h"

class ballMaterialSetter : public tw::Component {
public:
    // One complete ball per skin: the template for skin id sits at place id - 1. Only the
    // one worn is built.
    std::vector<tw::TemplateRef> templateArray;
    tw::Handle<tw::SceneObject> childBall;

    void awake() override { setActualMaterial(); }
    // Copies the selected skin's ball template as "ball_base" (the first skin when none fits).
    void setActualMaterial();

    static void describe(tw::TypeBuilder<ballMaterialSetter>& t);

private:
    // Skin id's ball template; nullptr (a broken one logged) when there is none to copy.
    const tw::SceneObject* skinBall(int id);
};
