#pragma once
// Triangle meshes: positions, normals, texture coordinates and one or more triangle lists
// (sub-meshes). Meshes are shared through pointers; a filter's own copy is made on demand.
//
// Built-in primitives (size 1 unless said otherwise, centred on the origin; front faces wind
// clockwise seen from outside):
//   "cube"     24 vertices, 4 per face, in this fixed order (code rewrites UVs by index):
//                0-3   +z face   (0.5,-0.5,0.5) (-0.5,-0.5,0.5) (0.5,0.5,0.5) (-0.5,0.5,0.5)
//                4,5   +y face   (0.5,0.5,-0.5) (-0.5,0.5,-0.5)   with 8,9: (0.5,0.5,0.5) (-0.5,0.5,0.5)
//                6,7   -z face   (0.5,-0.5,-0.5) (-0.5,-0.5,-0.5) with 10,11: (0.5,0.5,-0.5) (-0.5,0.5,-0.5)
//                12-15 -y face   (0.5,-0.5,-0.5) (0.5,-0.5,0.5) (-0.5,-0.5,0.5) (-0.5,-0.5,-0.5)
//                16-19 -x face   (-0.5,-0.5,0.5) (-0.5,0.5,0.5) (-0.5,0.5,-0.5) (-0.5,-0.5,-0.5)
//                20-23 +x face   (0.5,-0.5,-0.5) (0.5,0.5,-0.5) (0.5,0.5,0.5) (0.5,-0.5,0.5)
//              so vertices 0-3, 6, 7, 10, 11 are on the ±z faces, 4, 5, 8, 9, 12-15 on ±y, 16-23 on ±x.
//   "sphere"   radius 0.5, 24 slices × 16 stacks
//   "plane"    10 × 10 in the xz plane facing +y, 11 × 11 vertices
//   "quad"     1 × 1 in the xy plane facing -z
//   "cylinder" radius 0.5, height 2 along y, with caps
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tw {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// One part of a mesh combination: which mesh, which of its sub-meshes, and where.
struct CombineInstance {
    MeshPtr mesh;
    int subMeshIndex = 0;
    Mat4 transform{1.f};
};

struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};  // half sizes
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    // Copies keep the contents but are a new mesh to the renderer.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setUv(std::vector<Vec2> uv);
    std::size_t vertexCount() const { return vertices_.size(); }

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Every sub-mesh's triangles, one after the other.
    std::vector<int> triangles() const;
    // Replaces everything with one sub-mesh.
    void setTriangles(std::vector<int> indices);
    const std::vector<int>& getTriangles(int subMesh) const;
    // Sets one sub-mesh, adding empty ones up to it.
    void setTriangles(std::vector<int> indices, int subMesh);
    void setSubMeshCount(int count);

    // Empties the mesh (the name stays).
    void clear();
    void recalculateNormals();
    const Bounds& bounds() const;
    // Appends the parts into this mesh (emptied first). With `mergeSubMeshes` every part
    // ends in sub-mesh 0, else each part becomes its own sub-mesh; with `useMatrices` each
    // part's transform is applied to its positions and normals.
    void combineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true, bool useMatrices = true,
                       bool hasLightmapData = false);

    // Bumped on every change (the renderer re-uploads when it moves).
    std::uint64_t revision() const { return revision_; }
    // Unique per mesh object, copies included.
    std::uint64_t id() const { return id_; }

private:
    void touch();
    std::string name_;
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<std::vector<int>> subMeshes_;
    mutable Bounds bounds_;
    mutable bool boundsDirty_ = true;
    std::uint64_t revision_ = 1;
    std::uint64_t id_ = nextId();
    static std::uint64_t nextId();
};

// A new built-in primitive mesh; nullptr for an unknown name.
MeshPtr makePrimitiveMesh(const std::string& name);
// Names makePrimitiveMesh knows, for error messages.
const std::vector<std::string>& primitiveMeshNames();

}  // namespace tw
