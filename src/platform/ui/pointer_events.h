#pragma once
// Pointer notifications from the UI system. A component receives one by implementing the
// matching handler next to Component; the UI system looks for handlers on the object under
// the pointer and then on its parents, and calls the first object that has one.
#include "platform/handle.h"
#include "platform/math.h"

namespace tw {

class SceneObject;

struct PointerEvent {
    Vec2 position{0.f};       // now, screen pixels, origin bottom left
    Vec2 pressPosition{0.f};  // where the press began
    Vec2 delta{0.f};          // movement since the previous notification
    bool dragging = false;    // a drag has begun (moved past the drag threshold)
    Handle<SceneObject> pressObject;    // topmost raycast target under the press
    Handle<SceneObject> currentObject;  // topmost raycast target under the pointer now
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};

// The press that went down on this object is released (anywhere).
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

// Press and release on the same object, without a drag taken over by another.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& e) = 0;
};

// Every frame the pointer moves during a drag that began on this object or below it.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent& e) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEvent& e) = 0;
};

}  // namespace tw
