/*
 * Shows and hides menu screens by activating their objects, and separately slides its own object
 * sideways. awake puts the menu in its opening state with only the main menu of the four screens
 * active, and start adds the two market tutorial objects when GM asks for them. startLerp only
 * sets a target and a flag; update does the movement over the following frames, with startPos as
 * its origin.
 */
#include "menu/UI_LOGIC.h"

#include "platform/engine.h"
#include "progress/GM.h"

void UI_LOGIC::describe(tw::TypeBuilder<UI_LOGIC>& t) {
    t.field("MainMenu", &UI_LOGIC::MainMenu)
        .field("ChooseLevel", &UI_LOGIC::ChooseLevel)
        .field("Markets", &UI_LOGIC::Markets)
        .field("Settings", &UI_LOGIC::Settings)
        .field("MainMenuMaskForShop", &UI_LOGIC::MainMenuMaskForShop)
        .field("SelectNewSkinCanvass", &UI_LOGIC::SelectNewSkinCanvass)
        .field("lerpTime", &UI_LOGIC::lerpTime)
        .call("showAvailabelLevel", &UI_LOGIC::showAvailabelLevel)
        .call("showMarket", &UI_LOGIC::showMarket)
        .call("showMainMenu", &UI_LOGIC::showMainMenu)
        .call("showSettings", &UI_LOGIC::showSettings)
        .call("startLerp", &UI_LOGIC::startLerp);
}
TW_COMPONENT(UI_LOGIC);

namespace {
using tw::setActive;
// Accepts null, so a screen can be opened with no previous one to hide.
void hide(tw::SceneObject* o) {
    if (o) o->setActive(false);
}
}  // namespace

void UI_LOGIC::awake() {
    startPos = transform().position();
    currentLearpTime = 0.f;
    setActive(MainMenu, true);
    setActive(ChooseLevel, false);
    setActive(Markets, false);
    setActive(Settings, false);
}

void UI_LOGIC::start() {
    if (GM::of(engine()).playMarketTutorial) {
        setActive(MainMenuMaskForShop, true);
        setActive(SelectNewSkinCanvass, true);
    }
}

void UI_LOGIC::update() {
    if (!doLearp) return;
    const float dt = engine().time().deltaTime();
    // Progress runs from 0 to 1: with lerpTime 2, a frame of 0.5 s adds 0.25. A lerpTime of zero
    // or less finishes in one frame.
    currentLearpTime += lerpTime > 0.f ? dt / lerpTime : 1.f;
    transform().setPosition(startPos + (targetPos - startPos) * std::min(currentLearpTime, 1.f));
    if (currentLearpTime >= 1.f) {
        doLearp = false;
        // The arrival point becomes the origin of the next glide, which needs its progress back at
        // zero.
        startPos = transform().position();
        currentLearpTime = 0.f;
    }
}

void UI_LOGIC::showAvailabelLevel(tw::SceneObject* prewiousCanvas) {
    hide(prewiousCanvas);
    setActive(ChooseLevel, true);
}

void UI_LOGIC::showMarket(tw::SceneObject* prewiousCanvas) {
    hide(prewiousCanvas);
    setActive(Markets, true);
    setActive(Settings, false);
}

void UI_LOGIC::showMainMenu(tw::SceneObject* prewiousCanvas) {
    // Hiding comes before showing, so a screen passed as its own predecessor still ends up
    // visible.
    hide(prewiousCanvas);
    setActive(MainMenu, true);
    setActive(Settings, false);
}

void UI_LOGIC::showSettings(tw::SceneObject* prewiousCanvas) {
    hide(prewiousCanvas);
    setActive(Markets, false);
    setActive(MainMenu, false);
    setActive(Settings, true);
}

void UI_LOGIC::startLerp(float xPos) {
    targetPos = tw::Vec3(xPos, startPos.y, startPos.z);
    doLearp = true;
}
