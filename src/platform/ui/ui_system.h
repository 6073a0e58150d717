#pragma once
// The UI engine module: lays out every canvas, routes the primary pointer to widgets, keeps
// the active input field, and hands the renderer what to draw.
//
// Pointer routing, once a frame after input: a press goes to the topmost raycast target
// under the pointer — canvases by sorting order, then hierarchy order, later siblings on top;
// inactive screens get nothing. Handlers are looked up on that object and then its parents.
// The input model is left as it is: a press on a button is still a tap for the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine_module.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_types.h"

namespace tw {

class Canvas;
class Graphic;
class InputField;
class SceneObject;

// One visible widget, in screen pixels with the origin bottom left.
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Handle<SceneObject> object;
    Rect rect;
    Color color{1.f};  // the graphic's colour times its button tint
    std::string sprite;  // Image: sprite name, "" for a plain quad
    std::string text;    // Text
    float fontSize = 0.f;  // Text: pixels (font size times the canvas scale)
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// One root canvas and its widgets, back to front.
struct UiCanvasDraw {
    Handle<SceneObject> canvas;
    int sortingOrder = 0;
    float scaleFactor = 1.f;
    std::vector<UiDrawItem> items;
};

class UiSystem : public EngineModule {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    static constexpr float kDefaultDragThreshold = 10.f;

    explicit UiSystem(Engine& engine);

    void afterInput() override;
    void beforeGUI() override { gui_.clear(); }
    std::optional<Vec2> screenCenterOf(SceneObject& object) override;
    bool typeInto(SceneObject& object, const std::string& text) override;

    // Canvases register while enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Active root canvases, back to front.
    const std::vector<Canvas*>& canvasesInOrder() const;

    // Brings every rectangle under an active canvas in line with its settings.
    void layout();
    // The topmost raycast target under `screenPoint` (pixels, origin bottom left).
    Graphic* raycast(Vec2 screenPoint);
    // Everything to draw this frame, canvas by canvas, back to front. The list is rebuilt on
    // every call into the same buffer (its strings keep their storage), so a steady frame
    // allocates nothing; it stays valid until the next call.
    const std::vector<UiCanvasDraw>& drawList();

    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }
    // True while a press that began on `object` (or on a widget below it) is held.
    bool isPressing(const SceneObject& object) const;
    bool isDragging() const { return pointer_.dragging; }

    // Keyboard input from the backend, for the active input field.
    void typeText(std::string_view utf8);
    void backspace();
    // Enter: ends the editing of the active field.
    void submit();
    InputField* focusedField() const { return focused_.get(); }
    // Makes `field` the active one, ending the editing of the one before.
    void focus(InputField& field);
    // Drops the focus without ending the editing (used by the field itself).
    void clearFocus(InputField& field);

    Gui& gui() { return gui_; }

private:
    struct PointerState {
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vec2 pressPosition{0.f};
        Vec2 lastPosition{0.f};
        Handle<SceneObject> pressHit;  // raycast target under the press
        Handle<SceneObject> press;     // object whose handler took the press
        Handle<SceneObject> drag;      // object whose handler takes the drag
    };

    void pointerPressed(Vec2 at);
    void pointerMoved(Vec2 at);
    void pointerReleased(Vec2 at);
    PointerEvent event(Vec2 at, Handle<SceneObject> current) const;

    Engine& engine_;
    std::vector<Handle<Canvas>> canvases_;
    mutable std::vector<Canvas*> ordered_;  // canvasesInOrder's buffer
    std::vector<UiCanvasDraw> drawList_;    // drawList's buffer
    PointerState pointer_;
    Handle<InputField> focused_;
    float dragThreshold_ = kDefaultDragThreshold;
    Gui gui_;
};

}  // namespace tw
