/*
 * Keeps one catalogue entry in step with its stored state, "buy" or "lock". awake creates a
 * missing state and settles isBuy, start selects the entry if its skin is the worn one, and later
 * selections and purchases write the worn id back. The selection frame is shared between entries:
 * selecting one moves the frame onto it and sets the frame's colour.
 */
#include "market/priceObject.h"

#include "market/objSelecter.h"
#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/rect_transform.h"
#include "progress/keys.h"

namespace {
// Neither "buy" nor "lock": tells a missing key from a stored state.
const char* const kNoState = "none";
}  // namespace

void priceObject::describe(tw::TypeBuilder<priceObject>& t) {
    t.field("selecterRef", &priceObject::selecterRef)
        .field("isBuy", &priceObject::isBuy)
        .field("objId", &priceObject::objId)
        .field("lockImageRef", &priceObject::lockImageRef)
        .field("pictureRef", &priceObject::pictureRef)
        .call("selectObj", &priceObject::selectObj);
}
TW_COMPONENT(priceObject);

void priceObject::awake() {
    auto& prefs = engine().prefs();
    // Writes "lock" only for a missing key, so a skin bought in an earlier run keeps its "buy".
    if (prefs.getString(keys::objectById(objId), kNoState) == kNoState) {
        prefs.setString(keys::objectById(objId), "lock");
        prefs.save();
    }
    checkPicture();
    imIsBuy();
}

void priceObject::imIsBuy() {
    tw::Engine& e = engine();
    if (isBuy && objId != 1) {
        // A gift would be stored as bought and then charged by the star count (a fresh
        // install would show -1 stars): only the starting skin, which costs nothing, is given.
        e.log().warning("priceObject on '" + object().path() + "': skin " + std::to_string(objId) +
                        " is marked owned in the scene; only skin 1 can be given, so it stays for sale");
        isBuy = false;
    }
    auto& prefs = e.prefs();
    if (isBuy) {
        prefs.setString(keys::objectById(objId), "buy");
        prefs.save();
        unlockImage();
    }
    // The store has the last word: a skin bought earlier reads "buy" here and becomes owned even
    // though the scene has isBuy off.
    if (prefs.getString(keys::objectById(objId), kNoState) == "buy") {
        isBuy = true;
        unlockImage();
    }
}

void priceObject::checkPicture() {
    tw::Image* picture = pictureRef.get();
    if (!picture || picture->sprite().name.empty()) return;
    // A known picture, or an entry without one, is left as it is; just a name the graphics cannot
    // find is replaced.
    if (tw::Graphics::of(engine()).sprite(picture->sprite().name)) return;
    engine().log().warning("priceObject on '" + object().path() + "': no picture '" + picture->sprite().name +
                           "' for skin " + std::to_string(objId) + "; showing skin 1's");
    picture->setSprite({"ball_skin_1"});
}

void priceObject::unlockImage() {
    if (tw::Image* lock = lockImageRef.get()) lock->object().setActive(false);
}

void priceObject::start() {
    // Relies on awake having settled isBuy, because selectObj chooses the colour and whether to
    // store the id from it.
    if (engine().prefs().getInt(keys::selectedMaterialID, -1) == objId) selectObj();
}

void priceObject::selectObj() {
    tw::Engine& e = engine();
    objSelecter* selecter = selecterRef.get();
    if (selecter) {
        tw::SceneObject& frame = selecter->object();
        frame.setParent(&object(), true);
        // Centres the frame on its new parent; otherwise it could keep an offset from the entry it
        // came from.
        if (auto* rt = frame.getComponent<tw::RectTransform>()) rt->setAnchoredPosition({0.f, 0.f});
        // Comes before the colour is chosen, as setCurrentObj updates the buy button and the
        // tutorial mask but not the colour.
        selecter->setCurrentObj(this);
    }
    if (isBuy) {
        if (selecter) selecter->setPositiveColor();
        // Only an owned skin becomes the worn one. Selecting a locked skin leaves the stored id
        // alone, so the ball keeps its present skin.
        e.prefs().setInt(keys::selectedMaterialID, objId);
        e.prefs().save();
    } else if (selecter) {
        selecter->setNegativeColor();
    }
    e.events().emit("skin_selected", {{"id", objId}, {"owned", isBuy}});
}

bool priceObject::buyObject() {
    // False means owned already, which stops moneyCounter from charging for the same skin twice.
    if (isBuy) return false;
    isBuy = true;
    auto& prefs = engine().prefs();
    prefs.setString(keys::objectById(objId), "buy");
    prefs.save();
    unlockImage();
    // A bought skin is worn at once, without another selection. The frame's colour and the buy
    // button are refreshed by objSelecter::tryBuyCurrentObj after this returns true.
    prefs.setInt(keys::selectedMaterialID, objId);
    prefs.save();
    return true;
}
