/*
 * Places the template's copy once, at start, after resolving both references; if either is empty,
 * it logs a warning with this object's path and places nothing.
 */
#include "level/level_GENERATOR.h"

#include "platform/engine.h"

void level_GENERATOR::describe(tw::TypeBuilder<level_GENERATOR>& t) {
    t.field("startObj", &level_GENERATOR::startObj).field("startObjTemplate", &level_GENERATOR::startObjTemplate);
}
TW_COMPONENT(level_GENERATOR);

void level_GENERATOR::start() {
    tw::SceneObject* marker = startObj.get();
    tw::SceneObject* tpl = startObjTemplate.get();
    if (!marker || !tpl) {
        engine().log().warning("level_GENERATOR on '" + object().path() + "': needs startObj and startObjTemplate");
        return;
    }
    tw::SceneObject& copy = engine().world().instantiate(*tpl, marker->transform().position(), tw::Quat(1.f, 0.f, 0.f, 0.f));
    // The copy's path is built only while events are active.
    if (engine().events().active()) engine().events().emit("generated", {{"object", copy.path()}});
}
