/*
 * Holds an editable string and mirrors it into a label and a placeholder after each change. The
 * field does not store whether it is being edited: the UI system keeps the one focused field, and
 * activating, ending and disabling all go through it. Text set as a whole is re-encoded and cut,
 * while typed text is filtered character by character.
 */
#include "platform/ui/input_field.h"

#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace tw {

namespace {
// Re-encodes text so that every stored byte belongs to a whole character (bad bytes become
// U+FFFD), then keeps at most `limit` characters.
std::string cleanText(std::string_view s, int limit) {
    std::string out;
    out.reserve(s.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (limit > 0 && count >= static_cast<std::size_t>(limit)) break;
        // utf8Decode moves i past the character it read, which is what brings this loop to its
        // end.
        utf8Append(out, utf8Decode(s, i));
        ++count;
    }
    return out;
}
}  // namespace

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("interactable", &InputField::interactable_)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onEndEdit", &InputField::onEndEdit)
        .call("activateInputField", &InputField::activateInputField)
        .call("deactivateInputField", &InputField::deactivateInputField);
}
TW_COMPONENT(InputField);

void InputField::awake() {
    if (characterLimit_ < 0) characterLimit_ = 0;
    text_ = cleanText(text_, characterLimit_);
    updateVisuals();
}

void InputField::setText(std::string_view s) {
    text_ = cleanText(s, characterLimit_);
    updateVisuals();
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Runs the cut again, so a lower limit shortens the present text at once.
    setText(std::string(text_));
}

void InputField::setInteractable(bool on) {
    interactable_ = on;
    // Focus is dropped directly, not through deactivateInputField, so onEndEdit does not run here.
    if (!on && isFocused())
        if (auto* ui = engine().module<UiSystem>()) ui->clearFocus(*this);
}

bool InputField::isFocused() const {
    auto* ui = engine().module<UiSystem>();
    return ui && ui->focusedField() == this;
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !interactable_) return;
    if (auto* ui = engine().module<UiSystem>()) ui->focus(*this);
}

void InputField::deactivateInputField() {
    auto* ui = engine().module<UiSystem>();
    if (!ui || ui->focusedField() != this) return;
    // Focus goes before the bindings run, so they already see the field as inactive and may
    // activate it again.
    ui->clearFocus(*this);
    // A binding that ends the editing again must not run the list twice.
    if (endingEdit_) return;
    endingEdit_ = true;
    Engine& e = engine();
    // The loop runs over a copy because a binding may change onEndEdit while it is being called.
    const std::vector<Binding> bindings = onEndEdit;
    for (const Binding& b : bindings) e.world().safeCall(*this, "onEndEdit", [&] { b.invoke(e); });
    endingEdit_ = false;
}

void InputField::onDisable() {
    // Hidden with its screen: it simply stops taking text.
    if (auto* ui = engine().module<UiSystem>(); ui && ui->focusedField() == this) ui->clearFocus(*this);
}

void InputField::onPointerDown(const PointerEvent&) { activateInputField(); }

void InputField::appendText(std::string_view typed) {
    std::size_t count = utf8Length(text_);
    for (std::size_t i = 0; i < typed.size();) {
        const char32_t cp = utf8Decode(typed, i);
        // Dropped characters are skipped before the limit test, so they use up none of the limit.
        if (cp < 0x20 || cp == 0x7F) continue;
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_)) break;
        utf8Append(text_, cp);
        ++count;
    }
    updateVisuals();
}

void InputField::backspace() {
    if (text_.empty()) return;
    std::size_t last = 0;
    // Walks from the front because characters differ in length; last ends at the first byte of the
    // final one. For an "a" followed by a two-byte character, last is 1 and erase(1) removes both
    // bytes.
    for (std::size_t i = 0; i < text_.size();) {
        last = i;
        utf8Decode(text_, i);
    }
    text_.erase(last);
    updateVisuals();
}

void InputField::updateVisuals() {
    if (Text* t = textComponent.get()) t->setText(text_);
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace tw
