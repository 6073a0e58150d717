#pragma once
// The lifecycle shared by renderers, cameras and lights: listed with the graphics module while
// active and enabled (never as a template prototype), taken off when disabled or destroyed.
#include "platform/component.h"
#include "platform/graphics/graphics.h"
#include "platform/scene_object.h"

namespace tw {

template <class Self>
class GraphicsListed : public Component {
public:
    void onEnable() override {
        if (object().isPrototype()) return;
        Graphics::of(engine()).add(static_cast<Self&>(*this));
        listed_ = true;
    }
    void onDisable() override {
        if (!listed_) return;
        Graphics::of(engine()).remove(static_cast<Self&>(*this));
        listed_ = false;
    }
    void onDestroy() override { onDisable(); }

private:
    bool listed_ = false;
};

}  // namespace tw
