#include "level/checkIndicatorScript.h"

#include "platform/engine.h"
#include "platform/graphics/renderer.h"

void checkIndicatorScript::describe(tw::TypeBuilder<checkIndicatorScript>& t) {
    t.field("diactivMat", &checkIndicatorScript::diactivMat)
        .field("activMat", &checkIndicatorScript::activMat)
        .call("activateIndicator", &checkIndicatorScript::activateIndicator);
}
TW_COMPONENT(checkIndicatorScript);

tw::Renderer* checkIndicatorScript::look() const {
    if (auto* r = getComponent<tw::Renderer>()) return r;
    return object().getComponentInChildren<tw::Renderer>(true);
}

void checkIndicatorScript::awake() { setSlot1(diactivMat); }

void checkIndicatorScript::activateIndicator() {
    setSlot1(activMat);
    activated_ = true;
    engine().log().info("ACTIVATED GREEN <ATERIAL");
}

void checkIndicatorScript::setSlot1(const tw::MaterialPtr& m) {
    tw::Renderer* r = look();
    const std::size_t slots = r ? r->sharedMaterials().size() : 0;
    // A model made for it has three slots; with fewer, slot 1 is replaced only if it exists.
    if (slots < 3 && !warned_) {
        warned_ = true;
        engine().log().warning("checkIndicatorScript on '" + object().path() + "': the renderer has " +
                               std::to_string(slots) + " material slots, not 3" +
                               (slots < 2 ? "; nothing is shown" : ""));
    }
    // In place: the checkpoint is reached mid-play, where a new list would be an allocation.
    if (slots >= 2 && m) r->setSharedMaterialAt(1, m);
}
