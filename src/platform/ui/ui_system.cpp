#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace tw {

TW_ENGINE_MODULE(UiSystem, 200);

namespace {

using Frame = RectTransform::Frame;

// A component as a Graphic. The UI's commonest kinds are told by their registered type first:
// a cast that fails walks the class tree, and a tap tests every component of every rectangle.
Graphic* asGraphic(Component* c) {
    if (componentAs<RectTransform>(c) || componentAs<Button>(c)) return nullptr;
    if (Image* i = componentAs<Image>(c)) return i;
    return dynamic_cast<Graphic*>(c);
}

Rect toScreen(const Mat4& m, const Frame& own) {
    const Vec2 lo = -own.pivot * own.size;
    const Vec2 hi = lo + own.size;
    const Vec2 corners[4] = {lo, {hi.x, lo.y}, {lo.x, hi.y}, hi};
    Vec2 a(0.f), b(0.f);
    for (int i = 0; i < 4; ++i) {
        const Vec2 w(m * Vec4(corners[i], 0.f, 1.f));
        a = i == 0 ? w : glm::min(a, w);
        b = i == 0 ? w : glm::max(b, w);
    }
    return Rect::fromMinMax(a, b);
}

// Puts `o`'s own rectangle in line with its parent's (a root canvas takes the screen) and
// returns it; an object with neither keeps an empty frame.
Frame layOut(SceneObject& o, const Frame& parent) {
    if (auto* r = o.getComponent<RectTransform>()) return r->syncWith(parent);
    if (auto* c = o.getComponent<Canvas>(); c && c->isRootCanvas()) {
        c->apply();
        return {c->size(), Vec2(0.5f)};
    }
    return Frame{};
}

// Lays out `o` and everything active below it, front to back in hierarchy order, calling
// `visit(object, ownFrame)` for each object after its own rectangle is in line.
template <class F>
void walk(SceneObject& o, const Frame& parent, F& visit) {
    if (!o.activeInHierarchy()) return;
    const Frame own = layOut(o, parent);
    visit(o, own);
    for (std::size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], own, visit);
}

// The same walk for visits that need each object's world matrix: carried down the tree, each
// one the parent's times the object's own (as Transform::localToWorldMatrix makes it, to the
// bit), instead of multiplied up from the object again for every rectangle.
template <class F>
void walkPlaced(SceneObject& o, const Frame& parent, const Mat4* parentWorld, F& visit) {
    if (!o.activeInHierarchy()) return;
    const Frame own = layOut(o, parent);
    const Mat4 world = parentWorld ? *parentWorld * o.transform().localMatrix() : o.transform().localToWorldMatrix();
    visit(o, own, world);
    for (std::size_t i = 0; i < o.children().size(); ++i) walkPlaced(*o.children()[i], own, &world, visit);
}

// First object from `from` upwards with an active, enabled component of kind H.
template <class H>
SceneObject* findHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

// Calls every active handler of kind H on `o`; a handler that throws is logged, not passed on.
template <class H, class F>
void execute(Engine& engine, SceneObject* o, const char* moment, F&& call) {
    if (!o || !o->alive()) return;
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) engine.world().safeCall(*c, moment, [&] { call(*h); });
    }
}

std::size_t indexIn(const std::vector<SceneObject*>& list, const SceneObject* o) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), o) - list.begin());
}

std::size_t depthOf(const SceneObject& o) {
    std::size_t d = 0;
    for (const SceneObject* at = o.parent(); at; at = at->parent()) ++d;
    return d;
}

// True when `a` comes before `b` in the hierarchy's drawing order (a parent before its
// children, siblings in order), worked out from their common ancestor without a list.
bool hierarchyBefore(const SceneObject& a, const SceneObject& b, const World& world) {
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    std::size_t dx = depthOf(a), dy = depthOf(b);
    for (; dx > dy; --dx) x = x->parent();
    for (; dy > dx; --dy) y = y->parent();
    if (x == y) return depthOf(a) < depthOf(b);  // one holds the other
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    if (!x->parent()) return world.rootBefore(*x, *y);
    const std::vector<SceneObject*>& siblings = x->parent()->children();
    return indexIn(siblings, x) < indexIn(siblings, y);
}

Handle<SceneObject> objectOf(Graphic* g) { return g ? Handle<SceneObject>(&g->object()) : Handle<SceneObject>(); }

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), gui_(engine) {}

void UiSystem::addCanvas(Canvas& canvas) {
    for (const auto& h : canvases_)
        if (h.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

const std::vector<Canvas*>& UiSystem::canvasesInOrder() const {
    // Reuses its buffer and sorts only when there is more than one canvas, so the usual
    // frame (one canvas or none) allocates nothing.
    ordered_.clear();
    for (const auto& h : canvases_) {
        Canvas* c = h.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) ordered_.push_back(c);
    }
    if (ordered_.size() < 2) return ordered_;
    // By sorting order, then hierarchy order. An insertion sort: a handful of canvases, kept
    // stable, and nothing asked of the heap.
    const World& world = engine_.world();
    auto before = [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return hierarchyBefore(a->object(), b->object(), world);
    };
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(ordered_[j], ordered_[j - 1]); --j) std::swap(ordered_[j], ordered_[j - 1]);
    return ordered_;
}

void UiSystem::layout() {
    auto none = [](SceneObject&, const Frame&) {};
    for (Canvas* c : canvasesInOrder()) walk(c->object(), Frame{}, none);
}

Graphic* UiSystem::raycast(Vec2 p) {
    Graphic* hit = nullptr;
    auto visit = [&](SceneObject& o, const Frame& own, const Mat4& world) {
        if (!o.getComponent<RectTransform>()) return;
        for (const auto& c : o.components()) {
            Graphic* g = asGraphic(c.get());
            if (!g || !g->alive() || !g->enabled() || !g->raycastTarget()) continue;
            if (toScreen(world, own).contains(p)) hit = g;
        }
    };
    for (Canvas* c : canvasesInOrder()) walkPlaced(c->object(), Frame{}, nullptr, visit);
    return hit;
}

const std::vector<UiCanvasDraw>& UiSystem::drawList() {
    // Entries are overwritten in place, so their strings keep their storage from frame to
    // frame; only a list that grows or shrinks makes or frees any.
    std::size_t canvasCount = 0;
    for (Canvas* c : canvasesInOrder()) {
        if (canvasCount == drawList_.size()) drawList_.emplace_back();
        UiCanvasDraw& draw = drawList_[canvasCount++];
        draw.canvas = Handle<SceneObject>(&c->object());
        draw.sortingOrder = c->sortingOrder();
        draw.scaleFactor = c->scaleFactor();
        std::size_t used = 0;
        auto visit = [&](SceneObject& o, const Frame& own, const Mat4& world) {
            if (!o.getComponent<RectTransform>()) return;
            for (const auto& comp : o.components()) {
                Graphic* g = asGraphic(comp.get());
                if (!g || !g->alive() || !g->enabled()) continue;
                const Color color = g->drawnColor();
                if (color.a <= 0.f) continue;
                auto* img = componentAs<Image>(g);
                auto* txt = img ? nullptr : dynamic_cast<Text*>(g);
                if (!img && (!txt || txt->text().empty())) continue;
                if (used == draw.items.size()) draw.items.emplace_back();
                UiDrawItem& item = draw.items[used++];
                item.object = Handle<SceneObject>(&o);
                item.rect = toScreen(world, own);
                item.color = color;
                if (img) {
                    item.kind = UiDrawItem::Kind::Image;
                    item.sprite = img->sprite().name;
                    item.text.clear();
                    item.fontSize = 0.f;
                    item.alignment = TextAnchor::UpperLeft;
                } else {
                    item.kind = UiDrawItem::Kind::Text;
                    item.sprite.clear();
                    item.text = txt->text();
                    item.fontSize = static_cast<float>(txt->fontSize()) * std::abs(o.transform().lossyScale().y);
                    item.alignment = txt->alignment();
                }
            }
        };
        walkPlaced(c->object(), Frame{}, nullptr, visit);
        draw.items.resize(used);
    }
    drawList_.resize(canvasCount);
    return drawList_;
}

// ---- pointer routing ----

void UiSystem::afterInput() {
    layout();
    const Input& in = engine_.input();
    const Vec2 at = in.mousePosition();
    if (in.getMouseButtonDown(0)) {
        if (pointer_.down) pointerReleased(pointer_.lastPosition);  // a release we never saw
        pointerPressed(at);
    }
    if (pointer_.down) {
        pointerMoved(at);
        if (in.getMouseButtonUp(0) || !in.getMouseButton(0)) pointerReleased(at);
    }
}

PointerEvent UiSystem::event(Vec2 at, Handle<SceneObject> current) const {
    PointerEvent e;
    e.position = at;
    e.pressPosition = pointer_.pressPosition;
    e.delta = at - pointer_.lastPosition;
    e.dragging = pointer_.dragging;
    e.pressObject = pointer_.pressHit;
    e.currentObject = std::move(current);
    return e;
}

void UiSystem::pointerPressed(Vec2 at) {
    pointer_ = PointerState{};
    pointer_.down = true;
    pointer_.eligibleForClick = true;
    pointer_.pressPosition = pointer_.lastPosition = at;
    pointer_.pressHit = objectOf(raycast(at));

    // The field under the press keeps the keyboard; any other press ends its editing.
    if (InputField* f = focused_.get()) {
        SceneObject* fieldUnder = findHandler<InputField>(pointer_.pressHit.get());
        if (fieldUnder != &f->object()) f->deactivateInputField();
    }

    SceneObject* hit = pointer_.pressHit.get();  // re-read: onEndEdit may have changed the scene
    if (!hit) return;
    const PointerEvent e = event(at, pointer_.pressHit);
    if (SceneObject* down = findHandler<PointerDownHandler>(hit)) {
        pointer_.press = Handle<SceneObject>(down);
        execute<PointerDownHandler>(engine_, down, "onPointerDown", [&](PointerDownHandler& h) { h.onPointerDown(e); });
    } else {
        pointer_.press = Handle<SceneObject>(findHandler<PointerClickHandler>(hit));
    }
    if (SceneObject* h = pointer_.pressHit.get()) pointer_.drag = Handle<SceneObject>(findHandler<DragHandler>(h));
}

void UiSystem::pointerMoved(Vec2 at) {
    bool began = false;
    if (!pointer_.dragging && pointer_.drag) {
        const Vec2 d = at - pointer_.pressPosition;
        if (glm::dot(d, d) >= dragThreshold_ * dragThreshold_) {
            pointer_.dragging = began = true;
            const PointerEvent e = event(at, objectOf(raycast(at)));
            execute<BeginDragHandler>(engine_, pointer_.drag.get(), "onBeginDrag",
                                      [&](BeginDragHandler& h) { h.onBeginDrag(e); });
            // A drag taken over by another object (a strip under a button) cancels the press.
            if (pointer_.press && pointer_.press != pointer_.drag) {
                execute<PointerUpHandler>(engine_, pointer_.press.get(), "onPointerUp",
                                          [&](PointerUpHandler& h) { h.onPointerUp(e); });
                pointer_.eligibleForClick = false;
                pointer_.press.reset();
            }
        }
    }
    if (pointer_.dragging && pointer_.drag && (began || at != pointer_.lastPosition)) {
        const PointerEvent e = event(at, objectOf(raycast(at)));
        execute<DragHandler>(engine_, pointer_.drag.get(), "onDrag", [&](DragHandler& h) { h.onDrag(e); });
    }
    pointer_.lastPosition = at;
}

void UiSystem::pointerReleased(Vec2 at) {
    const Handle<SceneObject> current = objectOf(raycast(at));
    const PointerEvent e = event(at, current);
    execute<PointerUpHandler>(engine_, pointer_.press.get(), "onPointerUp",
                              [&](PointerUpHandler& h) { h.onPointerUp(e); });
    SceneObject* clickAt = current ? findHandler<PointerClickHandler>(current.get()) : nullptr;
    if (pointer_.eligibleForClick && pointer_.press && pointer_.press.get() == clickAt)
        execute<PointerClickHandler>(engine_, clickAt, "onPointerClick",
                                     [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (pointer_.dragging)
        execute<EndDragHandler>(engine_, pointer_.drag.get(), "onEndDrag", [&](EndDragHandler& h) { h.onEndDrag(e); });
    pointer_ = PointerState{};
}

bool UiSystem::isPressing(const SceneObject& object) const {
    return pointer_.down && pointer_.press.get() == &object;
}

// ---- keyboard and scripted input ----

void UiSystem::focus(InputField& field) {
    if (InputField* old = focused_.get(); old && old != &field) old->deactivateInputField();
    focused_ = Handle<InputField>(&field);
}

void UiSystem::clearFocus(InputField& field) {
    if (focused_.get() == &field) focused_.reset();
}

void UiSystem::typeText(std::string_view utf8) {
    if (InputField* f = focused_.get()) f->appendText(utf8);
}

void UiSystem::backspace() {
    if (InputField* f = focused_.get()) f->backspace();
}

void UiSystem::submit() {
    if (InputField* f = focused_.get()) f->deactivateInputField();
}

std::optional<Vec2> UiSystem::screenCenterOf(SceneObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    Canvas* canvas = rootCanvasOf(object);
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    Rect r;
    if (auto* rt = object.getComponent<RectTransform>())
        r = rt->screenRect();
    else if (&canvas->object() == &object)
        r = {0.f, 0.f, engine_.screenSize().x, engine_.screenSize().y};
    else
        return std::nullopt;
    const Vec2 c = r.center();
    const Rect screen{0.f, 0.f, engine_.screenSize().x, engine_.screenSize().y};
    if (!screen.contains(c)) return std::nullopt;  // off screen: no finger can reach it
    return c;
}

bool UiSystem::typeInto(SceneObject& object, const std::string& text) {
    auto* field = object.getComponent<InputField>();
    if (!field || !field->isActiveAndEnabled()) return false;
    field->activateInputField();
    if (field->isFocused()) field->appendText(text);
    return true;
}

}  // namespace tw
