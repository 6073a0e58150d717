#pragma once
// Immediate-mode GUI for Component::onGUI: labels drawn over everything in the frame they
// are made in. The list is emptied just before each GUI pass, so it always holds the last
// pass's labels; the renderer draws them over the canvases.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_types.h"

namespace tw {

class Engine;

struct GuiStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 12;  // pixels
    Color textColor{1.f, 1.f, 1.f, 1.f};
};

struct GuiLabel {
    Rect rect;        // as given: pixels, origin top left
    Rect screenRect;  // the same on screen with the origin bottom left, like the widgets
    std::string text;
    GuiStyle style;
};

class Gui {
public:
    explicit Gui(Engine& engine) : engine_(engine) {}
    // The GUI of the engine's UI system (throws std::logic_error when it is not built in).
    static Gui& of(Engine& engine);

    // A text label in `rect` (pixels, origin top left).
    void label(const Rect& rect, std::string text, const GuiStyle& style = {});
    const std::vector<GuiLabel>& labels() const { return labels_; }
    void clear() { labels_.clear(); }

private:
    Engine& engine_;
    std::vector<GuiLabel> labels_;
};

}  // namespace tw
