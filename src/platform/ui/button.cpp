/*
 * Turns pointer events into a button's pressed state, tint and click actions. Handlers change
 * pressed_ or interactable_ and then call applyTint(), which works out the colour afresh from the
 * current state. Pointer clicks and the described "press" call both end in press().
 */
#include "platform/ui/button.h"

#include "platform/audio/mixer.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace tw {

void Button::describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("interactable", &Button::interactable_)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .call("press", &Button::press);
}
TW_COMPONENT(Button);

Graphic* Button::graphic() const { return targetGraphic.get(); }

void Button::awake() {
    // A graphic that is already set wins over the Image. If neither exists, applyTint() does
    // nothing.
    if (!targetGraphic) targetGraphic = Handle<Graphic>(getComponent<Image>());
}

void Button::applyTint() {
    Graphic* g = graphic();
    if (!g) return;
    if (!isActiveAndEnabled())
        g->setTint(Color(1.f));
    else if (!interactable_)
        g->setTint(disabledColor);
    else
        g->setTint(pressed_ ? pressedColor : normalColor);
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    // Forgets a press in progress, so switching the button back on shows the normal colour.
    if (!on) pressed_ = false;
    applyTint();
}

void Button::onEnable() { applyTint(); }

void Button::onDisable() {
    pressed_ = false;
    applyTint();
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    applyTint();
}

void Button::onPointerUp(const PointerEvent&) {
    // Not tied to interactable_, so a release clears the press in either state.
    pressed_ = false;
    applyTint();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::press() {
    // Checked here rather than in onPointerClick(), so direct calls obey the same rule.
    if (!isActiveAndEnabled() || !interactable_) return;
    Engine& e = engine();
    if (e.events().active()) e.events().emit("click", {{"path", object().path()}});
    // Without a root canvas, a clip name or a mixer there is no sound, but the bindings still run.
    if (Canvas* canvas = rootCanvasOf(object()); canvas && !canvas->clickSound.empty())
        if (auto* mixer = e.module<Mixer>()) mixer->playClip(canvas->clickSound, canvas->clickVolume, &object());
    // A copy: a binding may destroy this button (a scene change) while the list runs.
    const std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) e.world().safeCall(*this, "onClick", [&] { b.invoke(e); });
}

}  // namespace tw
