/*
 * Builds the ball for the skin id held in the store. The id picks a template through skinBall,
 * skin 1 stands in when that fails, and the copy is placed under this object with the template's
 * own local transform. The name given to the copy is what ballScript looks up at its start.
 */
#include "mechanisms/ballMaterialSetter.h"

#include "platform/assets.h"
#include "platform/engine.h"
#include "progress/keys.h"

void ballMaterialSetter::describe(tw::TypeBuilder<ballMaterialSetter>& t) {
    t.field("templateArray", &ballMaterialSetter::templateArray).call("setActualMaterial", &ballMaterialSetter::setActualMaterial);
}
TW_COMPONENT(ballMaterialSetter);

// Ids count from 1 and places from 0, so skin 3 reads place 2. Ids outside the array and empty
// places give nullptr without a log line; a template that fails to load is logged here.
const tw::SceneObject* ballMaterialSetter::skinBall(int id) {
    if (id < 1 || id > static_cast<int>(templateArray.size()) || templateArray[static_cast<std::size_t>(id - 1)].empty())
        return nullptr;
    try {
        return &templateArray[static_cast<std::size_t>(id - 1)].get(engine());
    } catch (const tw::AssetError& e) {
        engine().log().error(std::string(e.what()) + "; skin " + std::to_string(id) + " has no ball");
        return nullptr;
    }
}

void ballMaterialSetter::setActualMaterial() {
    tw::Engine& e = engine();
    const int id = e.prefs().getInt(keys::selectedMaterialID, 1);
    int use = id;
    const tw::SceneObject* found = skinBall(use);
    if (!found) {
        // A skin without a ball template (a newer market, a damaged store, a broken file) wears skin 1.
        e.log().warning("ballMaterialSetter: no ball template for skin " + std::to_string(id) + "; using skin 1");
        use = 1;
        // If skin 1 was the one that failed, it is not tried twice, which would log a broken
        // template again.
        if (id == 1 || !(found = skinBall(use))) {
            e.log().error("ballMaterialSetter on '" + object().path() + "': field 'templateArray' holds no ball template");
            return;
        }
    }
    const tw::SceneObject& tpl = *found;
    tw::SceneObject& ball = e.world().instantiate(tpl, &object());
    ball.transform().setLocalPosition(tpl.transform().localPosition());
    ball.transform().setLocalRotation(tpl.transform().localRotation());
    ball.transform().setLocalScale(tpl.transform().localScale());
    ball.setName("ball_base");
    childBall = tw::Handle<tw::SceneObject>(&ball);
    // The event tells both ids: with 5 templates and a stored 7 it reports skin 1, selected 7. The
    // stored choice is left unchanged.
    e.events().emit("ball_made", {{"skin", use}, {"selected", id}});
}
