/*
 * Collects text labels for the renderer, keeping each rectangle in both top-left and bottom-left
 * coordinates.
 */
#include "platform/ui/gui.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/ui/ui_system.h"

namespace tw {

Gui& Gui::of(Engine& engine) {
    auto* ui = engine.module<UiSystem>();
    if (!ui) throw std::logic_error("the UI module is not built in");
    return ui->gui();
}

void Gui::label(const Rect& rect, std::string text, const GuiStyle& style) {
    const float screenHeight = engine_.screenSize().y;
    // On a screen 600 pixels high, y 10 with height 20 gives 600 - 10 - 20 = 570.
    labels_.push_back({rect, Rect{rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height},
                       std::move(text), style});
}

}  // namespace tw
