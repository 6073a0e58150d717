/*
 * Fits root canvases to the screen and caches the answers that layout asks for often. apply()
 * leaves nested canvases alone, gets the scale from scaleFactor(), and calls place() only when the
 * transform, screen or scale differs from what it last left. Enabling and disabling add the canvas
 * to the UiSystem module and remove it, when there is one.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui/ui_system.h"

namespace tw {

namespace {
const Vec2 kDefaultReference{1280.f, 720.f};
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution_)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .field("sortingOrder", &Canvas::sortingOrder_)
        .field("clickSound", &Canvas::clickSound)
        .field("clickVolume", &Canvas::clickVolume);
}
TW_COMPONENT(Canvas);

Canvas* rootCanvasOf(const SceneObject& object) {
    Canvas* found = nullptr;
    // The walk goes on past the first canvas found, so the topmost one wins.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

bool Canvas::isRootCanvas() const {
    const std::uint64_t now = engine().world().structureRevision();
    // The answer holds for one structure revision of the world and is worked out again under
    // another.
    if (root_.revision == now) return root_.root;
    bool root = true;
    for (const SceneObject* o = object().parent(); o && root; o = o->parent())
        if (o->getComponent<Canvas>()) root = false;
    root_ = {now, root};
    return root;
}

float Canvas::scaleFactor() const {
    const Vec2 screen = engine().screenSize();
    const Vec2 ref = referenceResolution_;
    if (screen == scale_.screen && ref == scale_.reference && matchWidthOrHeight_ == scale_.match) return scale_.factor;
    float factor = 1.f;
    // A minimised window or a broken reference must not turn every rectangle into NaN.
    if (screen.x > 0.f && screen.y > 0.f && ref.x > 0.f && ref.y > 0.f) {
        const float logW = std::log(screen.x / ref.x);
        const float logH = std::log(screen.y / ref.y);
        // Blending logs makes doubling and halving cancel out. A 2560x720 screen on a 1280x720
        // reference with match 0.5 gives the square root of 2, about 1.41, where a plain average
        // would give 1.5.
        factor = std::exp(logW + (logH - logW) * clamp01(matchWidthOrHeight_));
    }
    scale_ = {screen, ref, matchWidthOrHeight_, factor};
    return factor;
}

Vec2 Canvas::size() const { return engine().screenSize() / scaleFactor(); }

void Canvas::apply() {
    if (!isRootCanvas()) return;
    const Vec2 screen = engine().screenSize();
    const float s = scaleFactor();
    Transform& t = transform();
    // The version also rises when something above the canvas moves, so that too leads to a new
    // placement.
    if (applied_.valid && applied_.version == t.version() && applied_.screen == screen && applied_.scale == s) return;
    place(screen, s);
    // Read after place(), whose setters raise the version; an earlier value would never match on
    // the next call.
    applied_ = {t.version(), screen, s, true};
}

void Canvas::place(Vec2 screen, float s) {
    Transform& t = transform();
    const Quat identity(1.f, 0.f, 0.f, 0.f);
    if (SceneObject* parent = object().parent()) {
        // An overlay ignores where its parent is: undo the parent's pose.
        if (t.rotation() != identity) t.setRotation(identity);
        const Vec3 ps = parent->transform().lossyScale();
        // Dividing by the parent's scale makes the world scale come out as s: 1.5 under a parent
        // of 2 needs a local 0.75. A zero axis cannot be undone, so it takes s itself.
        const Vec3 want(ps.x != 0.f ? s / ps.x : s, ps.y != 0.f ? s / ps.y : s, ps.z != 0.f ? s / ps.z : s);
        if (t.localScale() != want) t.setLocalScale(want);
        const Vec3 at(screen.x * 0.5f, screen.y * 0.5f, t.position().z);
        if (t.position() != at) t.setPosition(at);
        return;
    }
    const Vec3 at(screen.x * 0.5f, screen.y * 0.5f, t.localPosition().z);
    // Each setter raises the version of every transform below, so values already right are not set
    // again. The canvas keeps its own z.
    if (t.localPosition() != at) t.setLocalPosition(at);
    if (t.localRotation() != identity) t.setLocalRotation(identity);
    if (t.localScale() != Vec3(s)) t.setLocalScale(Vec3(s));
}

void Canvas::awake() {
    // Written as a negated test so that NaN, which fails every comparison, is replaced too.
    if (!(referenceResolution_.x > 0.f && referenceResolution_.y > 0.f)) {
        engine().log().warning("Canvas on '" + object().path() + "': field 'referenceResolution' must be positive, got [" +
                               std::to_string(referenceResolution_.x) + ", " + std::to_string(referenceResolution_.y) +
                               "]; using [1280, 720]");
        referenceResolution_ = kDefaultReference;
    }
    apply();
}

void Canvas::onEnable() {
    if (auto* ui = engine().module<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().module<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace tw
