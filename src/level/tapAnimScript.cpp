#include "level/tapAnimScript.h"

#include "level/levelManager.h"
#include "platform/engine.h"
#include "platform/ui/graphic.h"

void tapAnimScript::describe(tw::TypeBuilder<tapAnimScript>& t) {
    t.field("anim", &tapAnimScript::anim)
        .field("matovayaPanel", &tapAnimScript::matovayaPanel)
        .field("levelManagerRef", &tapAnimScript::levelManagerRef)
        .call("workOnTap", &tapAnimScript::workOnTap)
        .call("doEndHelp", &tapAnimScript::doEndHelp);
}
TW_COMPONENT(tapAnimScript);

namespace {
// A press of the primary pointer, or a finger touching down (a phone reports no pointer).
bool pressedThisFrame(const tw::Input& input) {
    if (input.getMouseButtonDown(0)) return true;
    return input.touchCount() == 1 && input.getTouch(0).phase == tw::TouchPhase::Began;
}
}  // namespace

// The hint starts hidden: the hand's image off (the panel is inactive in the scene).
void tapAnimScript::awake() { setHand(false); }

void tapAnimScript::start() {
    if (!levelManagerRef) levelManagerRef = tw::Handle<levelManager>(findLevelManager(engine()));
    if (!getComponent<tw::Image>())
        engine().log().warning("tapAnimScript on '" + object().path() + "': no Image for the hand; only the panel shows");
}

void tapAnimScript::update() {
    if (!showing_ || !pressedThisFrame(engine().input())) return;
    // A press on the pause screen leaves the hint (and the frozen game) for after the resume.
    if (const levelManager* lm = levelManagerRef.get(); lm && lm->isPaused()) return;
    doEndHelp();
}

void tapAnimScript::setHand(bool on) {
    if (auto* hand = getComponent<tw::Image>()) hand->setEnabled(on);
}

void tapAnimScript::workOnTap() {
    startRoutine(showPanel(0.f));
    startRoutine(playTapAnim(0.f));
    startRoutine(freezeTime(0.f));
}

tw::Routine tapAnimScript::showPanel(float time) {
    co_await tw::waitSeconds(time);
    tw::setActive(matovayaPanel, true);
}

tw::Routine tapAnimScript::playTapAnim(float time) {
    co_await tw::waitSeconds(time);
    setHand(true);
    if (tw::Animator* a = anim.get()) a->setTrigger("PlayAnim");
}

tw::Routine tapAnimScript::freezeTime(float time) {
    co_await tw::waitSeconds(time);
    engine().time().setTimeScale(0.f);
    const bool again = showing_;
    showing_ = true;
    if (!again && engine().events().active()) engine().events().emit("hint_shown", {{"hint", object().path()}});
}

void tapAnimScript::doEndHelp() {
    // Only a showing hint ends: a press at any other time must not undo a pause.
    if (!showing_) return;
    showing_ = false;
    tw::setActive(matovayaPanel, false);
    setHand(false);
    engine().time().setTimeScale(1.f);
    if (engine().events().active()) engine().events().emit("hint_ended", {{"hint", object().path()}});
}
