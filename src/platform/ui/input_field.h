#pragma once
// A one-line text field. A press on it activates it; typed text goes to the active field;
// a press elsewhere, submit, or deactivateInputField ends the editing and runs onEndEdit.
// The text is UTF-8 and the character limit counts code points: typing, the limit and
// backspace never cut a character in half.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/registry.h"
#include "platform/ui/pointer_events.h"

namespace tw {

class Graphic;
class Text;

class InputField : public Component, public PointerDownHandler {
public:
    static void describe(TypeBuilder<InputField>& t);

    // The label that shows the text, and the graphic shown while the text is empty.
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    std::vector<Binding> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text, cut to the character limit.
    void setText(std::string_view s);
    // 0 (or less) means no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    // Makes this the field typed text goes to.
    void select() { activateInputField(); }
    void activateInputField();
    // Ends the editing when it is active: the field stops taking text and onEndEdit runs.
    void deactivateInputField();
    bool isFocused() const;

    // Typing into the field, as the keyboard does; control characters are dropped and
    // characters beyond the limit are refused.
    void appendText(std::string_view typed);
    // Removes the last character (all its bytes).
    void backspace();

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;

private:
    void updateVisuals();
    std::string text_;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool endingEdit_ = false;
};

}  // namespace tw
