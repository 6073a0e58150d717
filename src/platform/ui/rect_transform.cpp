/*
 * Turns anchors, pivot, anchored position and size delta into a local position, and reads outside
 * moves of the transform back into the anchored position. Syncing runs from parent to child: pull
 * takes over an outside move, push writes the computed position, then an enabled fitter sets the
 * scale. written_ links the two directions by remembering the x, y last written, so a different
 * value in the transform means something else moved it. On a root canvas object the canvas
 * supplies the frame, and pull and push leave the settings alone.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scale_to_fit.h"

namespace tw {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
}
TW_COMPONENT(RectTransform);

const RectTransform::Siblings& RectTransform::siblings() const {
    const std::uint32_t now = object().componentRevision();
    if (siblings_.revision != now) siblings_ = {now, getComponent<Canvas>(), getComponent<ScaleToFit>()};
    return siblings_;
}

bool RectTransform::drivenByCanvas() const {
    const Canvas* c = siblings().canvas;
    return c && c->isRootCanvas();
}

RectTransform::Frame RectTransform::frameOf(const SceneObject& object) {
    if (const auto* r = object.getComponent<RectTransform>()) return r->ownFrame(r->parentFrame());
    if (const auto* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) return {c->size(), Vec2(0.5f)};
    return {};
}

const RectTransform::Above& RectTransform::above() const {
    const std::uint64_t now = engine().world().structureRevision();
    if (above_.revision != now) {
        const SceneObject* p = object().parent();
        const RectTransform* r = p ? p->getComponent<RectTransform>() : nullptr;
        // The canvas matters only when the parent has no rectangle; a rectangle beside a root
        // canvas already reports the canvas size through ownFrame.
        above_ = {now, r, p && !r ? p->getComponent<Canvas>() : nullptr};
    }
    return above_;
}

RectTransform::Frame RectTransform::parentFrame() const {
    const Above& a = above();
    // Climbs the chain of rectangles and works out each size from the settings, without moving any
    // transform.
    if (a.rect) return a.rect->ownFrame(a.rect->parentFrame());
    if (a.canvas && a.canvas->isRootCanvas()) return {a.canvas->size(), Vec2(0.5f)};
    return {};
}

RectTransform::Frame RectTransform::ownFrame(const Frame& parent) const {
    if (drivenByCanvas()) return {siblings().canvas->size(), Vec2(0.5f)};
    // In a parent 800 wide, anchors 0.25 and 0.75 with a size delta of -20 give 400 - 20 = 380.
    // Equal anchors leave the size delta as the whole size.
    return {(anchorMax_ - anchorMin_) * parent.size + sizeDelta_, pivot_};
}

// Where the pivot sits when the anchored position is zero, in the parent's local units
// (whose origin is the parent's pivot).
Vec2 RectTransform::anchorReference(const Frame& parent) const {
    // A parent 800 wide with pivot 0.5 starts at -400. Anchors 0 and 1 with an own pivot of 0.25
    // give a share of 0.25, so the reference is -400 + 200 = -200.
    const Vec2 parentMin = -parent.pivot * parent.size;
    const Vec2 share = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parentMin + share * parent.size;
}

void RectTransform::pull(const Frame& parent) {
    // Before the first push there is nothing to compare with, so the anchored position wins over
    // whatever the transform holds.
    if (drivenByCanvas() || !written_) return;
    const Vec2 local(transform().localPosition());
    if (local == *written_) return;
    anchoredPosition_ = local - anchorReference(parent);
    written_ = local;
}

void RectTransform::push(const Frame& parent) {
    if (drivenByCanvas()) {
        siblings().canvas->apply();
        return;
    }
    const Vec2 want = anchorReference(parent) + anchoredPosition_;
    const Vec3 local = transform().localPosition();
    if (Vec2(local) != want) transform().setLocalPosition(Vec3(want, local.z));
    written_ = want;
}

RectTransform::Frame RectTransform::syncWith(const Frame& parent) {
    pull(parent);
    push(parent);
    const Frame own = ownFrame(parent);
    // The fitter sets only the scale, so the returned frame stays in unscaled layout units.
    if (ScaleToFit* f = siblings().fit; f && f->enabled()) f->fit(own.size, parent.size);
    return own;
}

void RectTransform::syncObject(SceneObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) {
        r->sync();
        return;
    }
    if (auto* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) {
        c->apply();
        return;
    }
    // A plain object is passed over, and the search goes on with its parent.
    if (SceneObject* p = object.parent()) syncObject(*p);
}

void RectTransform::sync() {
    // Ancestors are synced first, from the top down, so a world position read afterwards rests on
    // parents already in place.
    if (SceneObject* p = object().parent()) syncObject(*p);
    syncWith(parentFrame());
}

Vec2 RectTransform::anchoredPosition() {
    pull(parentFrame());
    return anchoredPosition_;
}

// Every setter first takes over a pending transform move, measured against the settings it
// was made under, so the move survives the change.
void RectTransform::change(Vec2 RectTransform::*setting, Vec2 v) {
    // The parent's frame does not depend on this rectangle's settings, so one copy serves both
    // pull and push.
    const Frame pf = parentFrame();
    pull(pf);
    this->*setting = v;
    push(pf);
}

void RectTransform::setAnchoredPosition(Vec2 v) { change(&RectTransform::anchoredPosition_, v); }

void RectTransform::setAnchorMin(Vec2 v) { change(&RectTransform::anchorMin_, v); }

void RectTransform::setAnchorMax(Vec2 v) { change(&RectTransform::anchorMax_, v); }

void RectTransform::setPivot(Vec2 v) { change(&RectTransform::pivot_, v); }

void RectTransform::setSizeDelta(Vec2 v) { change(&RectTransform::sizeDelta_, v); }

Vec2 RectTransform::offsetMin() {
    pull(parentFrame());
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

Vec2 RectTransform::offsetMax() {
    pull(parentFrame());
    return anchoredPosition_ + sizeDelta_ * (Vec2(1.f) - pivot_);
}

void RectTransform::setOffsetMin(Vec2 v) {
    const Frame pf = parentFrame();
    pull(pf);
    // Moves one corner and keeps the opposite one. With size 100, pivot 0.5 and position 0 the
    // lower corner is at -50; setting -30 gives d = 20, size 80 and position 10, so the upper
    // corner stays at 50.
    const Vec2 d = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= d;
    anchoredPosition_ += d * (Vec2(1.f) - pivot_);
    push(pf);
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Frame pf = parentFrame();
    pull(pf);
    const Vec2 d = v - (anchoredPosition_ + sizeDelta_ * (Vec2(1.f) - pivot_));
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    push(pf);
}

Rect RectTransform::rect() const {
    const Frame f = ownFrame(parentFrame());
    return {-f.pivot.x * f.size.x, -f.pivot.y * f.size.y, f.size.x, f.size.y};
}

Vec3 RectTransform::position() {
    sync();
    return transform().position();
}

void RectTransform::setPosition(const Vec3& p) {
    if (drivenByCanvas()) return;  // a root canvas always covers the screen
    SceneObject* parent = object().parent();
    // The parent must be in place before its transform converts the world point.
    if (parent) syncObject(*parent);
    const Vec3 local = parent ? parent->transform().inverseTransformPoint(p) : p;
    const Frame pf = parentFrame();
    anchoredPosition_ = Vec2(local) - anchorReference(pf);
    // Computed just as push does it, so the next push under the same parent frame gets the same
    // floats and sees nothing to rewrite.
    const Vec2 want = anchorReference(pf) + anchoredPosition_;
    transform().setLocalPosition(Vec3(want, local.z));
    written_ = want;
}

Rect RectTransform::screenRect() {
    sync();
    const Rect r = rect();
    const Mat4 m = transform().localToWorldMatrix();
    Vec2 lo(0.f), hi(0.f);
    const Vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, {r.x, r.y + r.height}, r.max()};
    for (int i = 0; i < 4; ++i) {
        const Vec2 w(m * Vec4(corners[i], 0.f, 1.f));
        // The first corner seeds both bounds; starting from (0, 0) would stretch the result to the
        // screen's origin. All four are tested because rotation can make any of them the
        // outermost.
        lo = i == 0 ? w : glm::min(lo, w);
        hi = i == 0 ? w : glm::max(hi, w);
    }
    return Rect::fromMinMax(lo, hi);
}

Canvas* RectTransform::canvas() const { return rootCanvasOf(object()); }

void RectTransform::setParent(SceneObject* parent, bool worldPositionStays) {
    // Takes over a pending move while the old parent still applies, then lines up the new parent
    // before the world position is converted against it.
    sync();
    if (parent) syncObject(*parent);
    object().setParent(parent, worldPositionStays);
    const Frame pf = parentFrame();
    if (worldPositionStays && !drivenByCanvas()) {
        const Vec2 local(transform().localPosition());
        anchoredPosition_ = local - anchorReference(pf);
        written_ = local;
    } else {
        // Marks the present position as already known, so a later pull does not take it for a
        // move; push then applies the unchanged anchored position under the new parent.
        written_ = Vec2(transform().localPosition());
        push(pf);
    }
}

}  // namespace tw
