#pragma once
// A UI rectangle placed against its parent's rectangle by anchors, pivot, anchored position
// and size delta. The rectangle also drives the object's transform, so the transform's world
// position is the pivot in screen pixels; a move made through the transform (an animation, a
// reparent that keeps the world position) is read back into the anchored position.
#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ui/ui_types.h"

namespace tw {

class Canvas;
class ScaleToFit;

class RectTransform final : public Component {
public:
    static void describe(TypeBuilder<RectTransform>& t);

    // Anchors and pivot are shares of the parent's rectangle and of this one (0..1 usually).
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    // Keeps the anchored position, so the rectangle moves around its new pivot.
    void setPivot(Vec2 v);
    void setSizeDelta(Vec2 v);
    // The pivot relative to the anchors' reference point, in layout units.
    Vec2 anchoredPosition();
    void setAnchoredPosition(Vec2 v);
    // Lower-left and upper-right corners relative to their anchors.
    Vec2 offsetMin();
    Vec2 offsetMax();
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    // The rectangle in its own layout units, relative to the pivot.
    Rect rect() const;
    // World position of the pivot: screen pixels under a canvas (z is the transform's own).
    Vec3 position();
    void setPosition(const Vec3& p);
    // Axis-aligned on-screen rectangle in pixels, origin bottom left, scale included.
    Rect screenRect();
    // The root canvas this rectangle is laid out in (nullptr outside any).
    Canvas* canvas() const;
    // Reparents like SceneObject::setParent; keeping the world position recomputes the
    // anchored position against the new parent.
    void setParent(SceneObject* parent, bool worldPositionStays = true);

    // Brings this rectangle and the ones above it in line with their settings.
    void sync();

    // Size and pivot of a rectangle as its children see it.
    struct Frame {
        Vec2 size{0.f};
        Vec2 pivot{0.5f};
    };
    // Syncs this rectangle given its parent's frame (already synced) and returns its own.
    Frame syncWith(const Frame& parent);
    // The frame children of `object` are laid out in (zero size outside any UI tree).
    static Frame frameOf(const SceneObject& object);
    static void syncObject(SceneObject& object);

private:
    Frame parentFrame() const;
    Frame ownFrame(const Frame& parent) const;
    Vec2 anchorReference(const Frame& parent) const;
    // Takes over a move made through the transform since the last sync.
    void pull(const Frame& parent);
    void push(const Frame& parent);
    // Sets one layout setting, keeping a move made through the transform meanwhile.
    void change(Vec2 RectTransform::*setting, Vec2 v);
    bool drivenByCanvas() const;
    // The canvas and fitter on this object, looked up again only when its components change
    // (the UI lays itself out every frame, and a lookup tests every component's type).
    struct Siblings {
        std::uint32_t revision = UINT32_MAX;
        Canvas* canvas = nullptr;
        ScaleToFit* fit = nullptr;
    };
    const Siblings& siblings() const;
    mutable Siblings siblings_;
    // The parent's rectangle, or the parent's canvas when it has none: every setting changed
    // lays the rectangle out against its parent, which reaches up to the canvas.
    struct Above {
        std::uint64_t revision = UINT64_MAX;
        const RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr;
    };
    const Above& above() const;
    mutable Above above_;

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchoredPosition_{0.f};
    Vec2 sizeDelta_{100.f};
    // Local x, y this rectangle last wrote to the transform; empty until the first sync.
    std::optional<Vec2> written_;
};

}  // namespace tw
