/*
 * Turns collider fields into Bullet shapes and keeps the physics module informed of changes.
 * Enabling a collider registers it with PhysicsWorld, and disabling removes it. Shape, centre and
 * material setters store their value and then call shapeChanged, which reaches the module only
 * while the collider has a record there. The makeShape overrides build from the current fields and
 * the scale passed in, so they hold no built shape themselves. Mesh names are resolved to
 * triangles when set or loaded, not when the shape is built.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace tw {

TW_COMPONENT(BoxCollider);
TW_COMPONENT(SphereCollider);
TW_COMPONENT(CapsuleCollider);
TW_COMPONENT(MeshCollider);

namespace physics {

std::unique_ptr<btBoxShape> makeBoxShape(const btVector3& halfExtents) {
    // A flat box, with a size or scale of 0 on one axis, still gets a little thickness.
    const btVector3 h(std::max(halfExtents.x(), btScalar(1e-4f)), std::max(halfExtents.y(), btScalar(1e-4f)),
                      std::max(halfExtents.z(), btScalar(1e-4f)));
    auto box = std::make_unique<btBoxShape>(h);
    // Bullet keeps the outer size when the margin changes; thin boxes need a thin margin.
    box->setMargin(std::min(btScalar(0.04f), h[h.minAxis()] * btScalar(0.25f)));
    return box;
}

}  // namespace physics

// ---- value codecs ----

void FieldCodec<PhysicsMaterial>::load(PhysicsMaterial& m, const Json& j, LoadContext&) {
    if (!j.is_object()) throw FieldError("expected {\"friction\": number, \"bounciness\": number}, got " + brief(j));
    // Filled apart and assigned at the end, so an error part way leaves m as it was. Missing keys
    // get the struct's defaults, not m's earlier values.
    PhysicsMaterial out;
    for (const auto& [k, v] : j.items()) {
        float* target = k == "friction" ? &out.friction : k == "bounciness" ? &out.bounciness : nullptr;
        if (!target) throw FieldError("unknown key '" + k + "' (known: friction, bounciness)");
        if (!jsonFloat(v, *target)) throw FieldError("'" + k + "': expected a finite number, got " + brief(v));
        if (*target < 0.f) throw FieldError("'" + k + "' must not be negative, got " + brief(v));
    }
    m = out;
}

void FieldCodec<Triangle>::load(Triangle& t, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 3)
        throw FieldError("expected three points [[x,y,z], [x,y,z], [x,y,z]], got " + brief(j));
    FieldCodec<Vec3>::load(t.a, j[0], ctx);
    FieldCodec<Vec3>::load(t.b, j[1], ctx);
    FieldCodec<Vec3>::load(t.c, j[2], ctx);
}

namespace {
std::string knownMeshes() { return "the built-in cube and plane, or a mesh another module provides"; }
}  // namespace

void FieldCodec<MeshRef>::load(MeshRef& m, const Json& j, LoadContext& ctx) {
    // Null and "" both mean no mesh and are not errors.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        m = MeshRef{};
        return;
    }
    if (!j.is_string()) throw FieldError("expected a mesh name, got " + brief(j));
    const std::string name = j.get<std::string>();
    auto tris = findTriangleMesh(ctx.engine(), name);
    if (!tris) throw FieldError("unknown mesh '" + name + "' (" + knownMeshes() + ")");
    m.name = name;
    // Copies of the reference share this one read-only mesh instead of duplicating its triangles.
    m.triangles = std::make_shared<const TriangleMesh>(std::move(*tris));
}

// ---- Collider ----

void Collider::onEnable() {
    // Kept so that later calls reach the same module; it is null when the engine has none, and the
    // collider then only stores its values.
    physics_ = engine().module<PhysicsWorld>();
    if (physics_) physics_->add(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->remove(*this);
}

void Collider::setTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    // Without a record there are no overlaps or contacts to end, so storing the flag is enough.
    if (physicsRecord && physics_) physics_->triggerSwitched(*this, on);
}

void Collider::setMaterial(const PhysicsMaterial& m) {
    material_ = m;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // A change made before registration needs no notice, since makeShape reads the fields when it
    // is called.
    if (physicsRecord && physics_) physics_->changed(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (physics_) return physics_->bodyOf(*this);
    // Before onEnable has found a module, the body is searched from this object upwards, so the
    // nearest one wins.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

// ---- shapes ----

void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale, physics::ShapeStore&) const {
    // Bullet takes half extents, and abs lets a negative size count as its mirror image: size (2,
    // 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5).
    return physics::makeBoxShape(physics::toBt(glm::abs(size_ * scale) * 0.5f));
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCommon(t);
    // Binds the field itself, so a value loaded through it does not pass through setSize or call
    // shapeChanged.
    t.field("size", &BoxCollider::size_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale, physics::ShapeStore&) const {
    // A sphere cannot stretch along one axis, so the largest scale wins: radius 0.5 at scale (1,
    // 2, 1) becomes 1.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * s, 1e-4f));
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCommon(t);
    t.field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale, physics::ShapeStore&) const {
    // The setter and the scene field accept any number; one outside 0 to 2 is treated as y.
    const int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
    // The two axes other than the capsule's own; the modulo wraps, so for z they are x and y.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::fabs(radius_) * across, 1e-4f);
    const float h = std::max(std::fabs(height_) * scale[axis], 2.f * r);
    // Bullet wants the length without the caps. Radius 0.5 and height 2 along y at scale (1, 2, 3)
    // give r = 1.5, h = 4 and a cylinder of 1. Where the height is under two radii, h was raised
    // to 2r, leaving 0: a sphere.
    const float cylinder = h - 2.f * r;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    describeCommon(t);
    t.field("radius", &CapsuleCollider::radius_);
    t.field("height", &CapsuleCollider::height_);
    t.field("direction", &CapsuleCollider::direction_);
}

bool MeshCollider::setMesh(const std::string& name) {
    // An empty name drops the named mesh, which lets the inline triangles take effect.
    if (name.empty()) {
        mesh_ = MeshRef{};
        shapeChanged();
        return true;
    }
    // Looked up before anything is assigned, so an unknown name leaves the current mesh and shape
    // in place.
    auto tris = findTriangleMesh(engine(), name);
    if (!tris) {
        engine().log().error("MeshCollider on '" + object().path() + "': unknown mesh '" + name + "' (" +
                             knownMeshes() + ")");
        return false;
    }
    mesh_.name = name;
    mesh_.triangles = std::make_shared<const TriangleMesh>(std::move(*tris));
    shapeChanged();
    return true;
}

void MeshCollider::setTriangles(std::vector<Triangle> triangles) {
    // These show only while no named mesh is set, because makeShape prefers the named one.
    triangles_ = std::move(triangles);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale, physics::ShapeStore& store) const {
    // The shape returned below points into the store, so the store must outlive it and stay
    // unchanged. A shape built earlier from the same store must be out of use before this call.
    store.clear();
    auto put = [&](const Vec3& v) {
        // The scale is baked into the vertices, so a new scale needs a new shape.
        store.vertices.push_back(v.x * scale.x);
        store.vertices.push_back(v.y * scale.y);
        store.vertices.push_back(v.z * scale.z);
    };
    if (mesh_.triangles) {
        const auto& m = *mesh_.triangles;
        const int count = static_cast<int>(m.vertices.size());
        for (const Vec3& v : m.vertices) put(v);
        // The bound drops an incomplete triple at the end: with 7 indices, two triangles are read.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            // Bullet would use a bad index to read outside the vertex array, so that triangle is
            // skipped and the rest are kept.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            store.indices.insert(store.indices.end(), {a, b, c});
        }
    } else {
        int n = 0;
        for (const Triangle& t : triangles_) {
            put(t.a);
            put(t.b);
            put(t.c);
            // Inline triangles share no vertices: the first uses 0, 1, 2 and the second 3, 4, 5.
            store.indices.insert(store.indices.end(), {n, n + 1, n + 2});
            n += 3;
        }
    }
    // Nothing to build a tree from, so the caller gets no shape. A named mesh that ends up here
    // does not fall back to the inline triangles.
    if (store.indices.empty()) {
        store.clear();
        return nullptr;
    }
    // Made only after the last push_back, since the array keeps raw pointers that a growing vector
    // would invalidate. Counts are in triangles and vertices, strides in bytes.
    store.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(store.indices.size() / 3), store.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(store.vertices.size() / 3), store.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The shape does not own the vertex array, which is why the store holds it; true asks for the
    // compressed bounding-box tree.
    return std::make_unique<btBvhTriangleMeshShape>(store.mesh.get(), true);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    describeCommon(t);
    // A scene may give both fields; the named mesh then wins.
    t.field("mesh", &MeshCollider::mesh_);
    t.field("triangles", &MeshCollider::triangles_);
}

}  // namespace tw
