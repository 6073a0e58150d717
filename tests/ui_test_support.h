#pragma once
// A UI box anchored bottom left at a rectangle of the 1280 x 720 reference screen.
#include <string>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace twtest {

inline tw::SceneObject& uiBox(tw::Engine& e, tw::SceneObject& parent, const std::string& name, tw::Rect r) {
    tw::SceneObject& o = e.world().createObject(name, 0, &parent);
    auto& rt = o.addComponent<tw::RectTransform>();
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({0, 0});
    rt.setPivot({0, 0});
    rt.setAnchoredPosition(r.min());
    rt.setSizeDelta(r.size());
    return o;
}

}  // namespace twtest
