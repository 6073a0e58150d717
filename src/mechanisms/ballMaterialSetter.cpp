#include "mechanisms/ballMaterialSetter.h"

#include "platform/engine.h"
#include "progress/keys.h"

void ballMaterialSetter::describe(tw::TypeBuilder<ballMaterialSetter>& t) {
    t.field("templateArray", &ballMaterialSetter::templateArray).call("setActualMaterial", &ballMaterialSetter::setActualMaterial);
}
TW_COMPONENT(ballMaterialSetter);

void ballMaterialSetter::setActualMaterial() {
    tw::Engine& e = engine();
    const int id = e.prefs().getInt(keys::selectedMaterialID, 1);
    const auto has = [&](int i) { return i >= 1 && i <= static_cast<int>(templateArray.size()) && templateArray[i - 1]; };
    int use = id;
    if (!has(use)) {
        // A skin without a ball template (a newer market, a damaged store) wears skin 1.
        e.log().warning("ballMaterialSetter: no ball template for skin " + std::to_string(id) + "; using skin 1");
        use = 1;
        if (!has(use)) {
            e.log().error("ballMaterialSetter on '" + object().path() + "': field 'templateArray' holds no ball template");
            return;
        }
    }
    const tw::SceneObject& tpl = *templateArray[use - 1];
    tw::SceneObject& ball = e.world().instantiate(tpl, &object());
    ball.transform().setLocalPosition(tpl.transform().localPosition());
    ball.transform().setLocalRotation(tpl.transform().localRotation());
    ball.transform().setLocalScale(tpl.transform().localScale());
    ball.setName("ball_base");
    childBall = tw::Handle<tw::SceneObject>(&ball);
    e.events().emit("ball_made", {{"skin", use}, {"selected", id}});
}
