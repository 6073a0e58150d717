/*
 * Components that hold meshes and materials by shared pointer and copy them only when a caller
 * asks for a private one. A flag beside each pointer (own_ for the mesh, owned_ per material slot)
 * records whether that copy exists; the shared setters clear it, and the instance getters copy
 * once and set it. Pointer and flag must change together, or edits would reach other users of the
 * asset.
 */
#include "platform/graphics/renderer.h"

#include "platform/engine.h"

namespace tw {

// ---- MeshFilter ----

void MeshFilter::setSharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    own_ = false;
}

MeshPtr MeshFilter::mesh() {
    // Without a mesh nothing is copied and own_ stays false, so a mesh shared later is still
    // copied before it is edited.
    if (!own_ && mesh_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->setName(mesh_->name() + " Instance");
        mesh_ = std::move(copy);
        own_ = true;
    }
    return mesh_;
}

void MeshFilter::setMesh(MeshPtr m) {
    mesh_ = std::move(m);
    // Null is never owned.
    own_ = mesh_ != nullptr;
}

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh_); }

// ---- Renderer ----

void Renderer::setSharedMaterial(MaterialPtr m) {
    // An empty list grows to one slot here, whereas setSharedMaterialAt refuses a slot that does
    // not exist.
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
    if (!owned_.empty()) owned_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> list) {
    materials_ = std::move(list);
    // Clears old flags too; a stale true would make instanceAt hand out the new shared material as
    // if it were private.
    owned_.assign(materials_.size(), false);
}

bool Renderer::setSharedMaterialAt(std::size_t slot, MaterialPtr m) {
    if (slot >= materials_.size()) return false;
    materials_[slot] = std::move(m);
    if (slot < owned_.size()) owned_[slot] = false;
    return true;
}

MaterialPtr Renderer::instanceAt(std::size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    // owned_ is sized lazily and may be shorter than materials_; a missing entry means shared.
    if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
    if (!owned_[slot]) {
        auto copy = std::make_shared<Material>(*materials_[slot]);
        copy->setName(materials_[slot]->name() + " (Instance)");
        materials_[slot] = std::move(copy);
        owned_[slot] = true;
    }
    return materials_[slot];
}

MaterialPtr Renderer::material() { return instanceAt(0); }

std::vector<MaterialPtr> Renderer::materials() {
    // Replaces the slots in place; empty ones stay null. The returned list is a copy, but its
    // pointers are this renderer's instances.
    for (std::size_t i = 0; i < materials_.size(); ++i) instanceAt(i);
    return materials_;
}

// ---- MeshRenderer / SkinnedMeshRenderer ----

Mesh* MeshRenderer::drawnMesh() const {
    // The filter is looked up on first use and again whenever the handle tests false, so one added
    // later is still found.
    if (!filter_) filter_ = Handle<MeshFilter>(object().getComponent<MeshFilter>());
    return filter_ ? filter_->sharedMesh().get() : nullptr;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field<std::vector<MaterialPtr>>("materials", &MeshRenderer::materials_);
}

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("mesh", &SkinnedMeshRenderer::mesh_);
    t.field<std::vector<MaterialPtr>>("materials", &SkinnedMeshRenderer::materials_);
}

// ---- primitives ----

SceneObject& createPrimitive(Engine& engine, PrimitiveType type) {
    // Both tables are indexed by the enum's value and must keep PrimitiveType's order: Quad is 3,
    // giving "Quad" and "quad".
    static const char* names[] = {"Cube", "Sphere", "Plane", "Quad", "Cylinder"};
    static const char* meshes[] = {"cube", "sphere", "plane", "quad", "cylinder"};
    const auto i = static_cast<std::size_t>(type);
    Graphics& g = Graphics::of(engine);
    SceneObject& o = engine.world().createObject(names[i], engine.scenes().activeSceneIndex());
    o.addComponent<MeshFilter>().setSharedMesh(g.sharedMesh(meshes[i]));
    o.addComponent<MeshRenderer>().setSharedMaterial(g.defaultMaterial());
    return o;
}

TW_COMPONENT(MeshFilter);
TW_COMPONENT(MeshRenderer);
TW_COMPONENT(SkinnedMeshRenderer);

}  // namespace tw
