/*
 * Sets up one level button from saved progress: awake reads the unlock flag and the award, adds
 * the matching stars as a child and sets the locked look, start writes the number on the label,
 * and goToThisLevel answers the tap. thisLevel must be set before awake runs, because both
 * preference keys are built from it.
 */
#include "menu/goToLevel.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"

void goToLevel::describe(tw::TypeBuilder<goToLevel>& t) {
    t.field("thisLevel", &goToLevel::thisLevel)
        .field("starsTemplate_0", &goToLevel::starsTemplate_0)
        .field("starsTemplate_1", &goToLevel::starsTemplate_1)
        .field("starsTemplate_2", &goToLevel::starsTemplate_2)
        .field("starsTemplate_3", &goToLevel::starsTemplate_3)
        .field("isAvailabel", &goToLevel::isAvailabel)
        .field("lockedMark", &goToLevel::lockedMark)
        .call("goToThisLevel", &goToLevel::goToThisLevel);
}
TW_COMPONENT(goToLevel);

void goToLevel::awake() {
    tw::Engine& e = engine();
    auto& prefs = e.prefs();
    // A missing key reads as 0, which leaves isAvailabel as the scene set it; nothing here turns
    // it back to false.
    if (prefs.getInt(keys::numbered(lvlKey, thisLevel), 0) == 1) {
        isAvailabel = true;
        const int award = prefs.getInt(keys::awardForLevel(thisLevel), -1);
        // An award of 0, the -1 of a missing key and anything above 3 fall to starsTemplate_0.
        const tw::Handle<tw::SceneObject>* pick = award == 1   ? &starsTemplate_1
                                                  : award == 2 ? &starsTemplate_2
                                                  : award == 3 ? &starsTemplate_3
                                                               : &starsTemplate_0;
        if (tw::SceneObject* tpl = pick->get()) e.world().instantiate(*tpl, &object());
    }
    if (!isAvailabel)
        if (auto* img = getComponent<tw::Image>()) {
            tw::Color c = img->color();
            c.a = 0.2f;
            img->setColor(c);
        }
    tw::setActive(lockedMark, !isAvailabel);
}

void goToLevel::start() {
    if (auto* label = getComponentInChildren<tw::Text>()) label->setText(std::to_string(thisLevel));
}

void goToLevel::goToThisLevel() {
    if (!isAvailabel) return;
    engine().scenes().loadScene(thisLevel);
}
