#pragma once
// Mesh components: a filter holds the mesh, a renderer draws it with its material list.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphics_listed.h"
#include "platform/handle.h"

namespace tw {

class MeshFilter final : public Component {
public:
    // The mesh as shared with every other user of it.
    const MeshPtr& sharedMesh() const { return mesh_; }
    void setSharedMesh(MeshPtr m);
    // This filter's own copy: made from the shared mesh on the first call (named
    // "<name> Instance"), the same copy afterwards. Changing it changes only this object.
    MeshPtr mesh();
    // Uses `m` as this filter's own mesh (no copy is made of it later).
    void setMesh(MeshPtr m);

    static void describe(TypeBuilder<MeshFilter>& t);

private:
    MeshPtr mesh_;
    bool own_ = false;
};

// Base of the drawn components: the material list, one material a sub-mesh.
class Renderer : public GraphicsListed<Renderer> {
public:
    // Slot 0's material as shared with others.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialPtr m);
    // Slot 0's material as this renderer's own instance: the shared one is copied on
    // first use (named "<name> (Instance)") so changes stay on this object.
    MaterialPtr material();
    void setMaterial(MaterialPtr m) { setSharedMaterial(std::move(m)); }
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> list);
    // One existing slot's material as shared (no new list); false if there is no such slot.
    bool setSharedMaterialAt(std::size_t slot, MaterialPtr m);
    // Own instances of every slot (copied as for material()).
    std::vector<MaterialPtr> materials();
    void setMaterials(std::vector<MaterialPtr> list) { setSharedMaterials(std::move(list)); }

    // The mesh this renderer draws, or nullptr.
    virtual Mesh* drawnMesh() const = 0;

    int graphicsSlot = -1;  // place in the module's list (module bookkeeping)

protected:
    MaterialPtr instanceAt(std::size_t slot);
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;
};

class MeshRenderer final : public Renderer {
public:
    Mesh* drawnMesh() const override;
    static void describe(TypeBuilder<MeshRenderer>& t);

private:
    mutable Handle<MeshFilter> filter_;
};

// Drawn like a mesh renderer from its own mesh; switched on and off with its enabled flag.
class SkinnedMeshRenderer final : public Renderer {
public:
    const MeshPtr& sharedMesh() const { return mesh_; }
    void setSharedMesh(MeshPtr m) { mesh_ = std::move(m); }
    Mesh* drawnMesh() const override { return mesh_.get(); }
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    MeshPtr mesh_;
};

enum class PrimitiveType { Cube, Sphere, Plane, Quad, Cylinder };
// A new object in the active scene named after the primitive ("Cube", ...) with a mesh
// filter on the built-in mesh and a renderer with the default material.
SceneObject& createPrimitive(Engine& engine, PrimitiveType type);

}  // namespace tw
