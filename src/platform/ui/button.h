#pragma once
// A clickable widget: a click (press and release on it) runs its onClick bindings in order.
// Its target graphic (by default the Image on the same object) is tinted by its state.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ui/pointer_events.h"

namespace tw {

class Graphic;

class Button final : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    static void describe(TypeBuilder<Button>& t);

    std::vector<Binding> onClick;
    Handle<Graphic> targetGraphic;
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // A button that is not interactable shows the disabled tint and never fires.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isPressed() const { return pressed_; }
    // Fires as a click would: the "click" event, then every binding in order.
    void press();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

private:
    Graphic* graphic() const;
    void applyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace tw
