/*
 * A mesh is a set of parallel vertex arrays plus one index list per submesh, all indexing the same
 * vertices. Changes to the geometry end in touch(), which raises the revision and marks the bounds
 * stale, and bounds() works them out again when next asked. The second half builds the primitive
 * shapes through the same setters, with triangles wound to agree with their normals.
 */
#include "platform/graphics/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

std::uint64_t Mesh::nextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Only the name and the geometry are taken over. The other members start from their default
// values, so the copy does not inherit the source's revision or its cached bounds.
Mesh::Mesh(const Mesh& o)
    : name_(o.name_), vertices_(o.vertices_), normals_(o.normals_), uv_(o.uv_), subMeshes_(o.subMeshes_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    // Assigning a mesh to itself changes nothing, so the revision does not rise either.
    if (this == &o) return *this;
    name_ = o.name_;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    subMeshes_ = o.subMeshes_;
    touch();
    return *this;
}

// Any new method that changes geometry must call this, or bounds() will keep returning the old box
// and the revision will hide the change.
void Mesh::touch() {
    ++revision_;
    boundsDirty_ = true;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    touch();
}
void Mesh::setNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    touch();
}
void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    touch();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    // No offset is needed when joining, because all submeshes index the same vertex array.
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Replaces every submesh with a single one, unlike the overload that takes a submesh number.
void Mesh::setTriangles(std::vector<int> indices) {
    subMeshes_.clear();
    subMeshes_.push_back(std::move(indices));
    touch();
}

const std::vector<int>& Mesh::getTriangles(int subMesh) const {
    static const std::vector<int> none;
    // A number out of range gives a shared empty list, so callers can loop over the result without
    // checking first.
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::setTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0) return;
    // Submeshes in between are created empty: setting number 3 on a mesh that has one leaves four,
    // with 1 and 2 holding no triangles.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    touch();
}

void Mesh::setSubMeshCount(int count) {
    // A smaller count drops the last index lists, but their vertices stay. A negative count acts
    // as 0.
    subMeshes_.resize(static_cast<std::size_t>(std::max(0, count)));
    touch();
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    subMeshes_.clear();
    touch();
}

// Adds each triangle's normal to its three corners and then normalizes the sums. Corners that
// share an index come out smooth, while separate vertices at the same place keep a hard edge.
void Mesh::recalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0.f));
    for (const auto& s : subMeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const auto a = static_cast<std::size_t>(s[i]), b = static_cast<std::size_t>(s[i + 1]),
                       c = static_cast<std::size_t>(s[i + 2]);
            // A negative index turns into a huge number in the casts above, so this one test skips
            // triangles that are wrong in either direction.
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Left unnormalized on purpose of weighting: its length is twice the triangle's area,
            // so large triangles pull the shared normal more.
            const Vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f, n[b] += f, n[c] += f;
        }
    for (auto& v : n) {
        const float l = glm::length(v);
        // A vertex used by no triangle, or whose normals cancel out, has no direction to normalize
        // and gets straight up.
        v = l > 0.f ? v / l : Vec3(0, 1, 0);
    }
    setNormals(std::move(n));
}

const Bounds& Mesh::bounds() const {
    if (boundsDirty_) {
        boundsDirty_ = false;
        if (vertices_.empty()) {
            bounds_ = {};
        } else {
            Vec3 lo = vertices_[0], hi = vertices_[0];
            for (const auto& v : vertices_) lo = glm::min(lo, v), hi = glm::max(hi, v);
            // Extents are half the size: x from -1 to 3 gives centre 1 and extent 2.
            bounds_.center = (lo + hi) * 0.5f;
            bounds_.extents = (hi - lo) * 0.5f;
        }
    }
    return bounds_;
}

void Mesh::combineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes, bool useMatrices,
                         bool /*hasLightmapData: no lightmaps here*/) {
    // The result is built in locals and moved in at the end, so this mesh may safely be one of its
    // own parts.
    std::vector<Vec3> verts, norms;
    std::vector<Vec2> uvs;
    std::vector<std::vector<int>> subs;
    // Merging gives exactly one submesh, even when there are no parts.
    if (mergeSubMeshes) subs.emplace_back();
    for (const CombineInstance& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        // Shifts the part's indices past the vertices already there: after a first part of 24
        // vertices, index 5 of the second becomes 29. All vertices of a part are copied, even if
        // the chosen submesh uses few of them.
        const int base = static_cast<int>(verts.size());
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
        // which the plain transform would not. They are multiplied with w = 0, so translation has
        // no effect.
        const Mat4 normalMatrix = glm::transpose(glm::inverse(part.transform));
        for (std::size_t i = 0; i < m.vertices_.size(); ++i) {
            verts.push_back(useMatrices ? Vec3(part.transform * Vec4(m.vertices_[i], 1.f)) : m.vertices_[i]);
            // Missing normals and texture coordinates are filled in, which keeps the three arrays
            // the same length for the parts that follow.
            Vec3 n = i < m.normals_.size() ? m.normals_[i] : Vec3(0, 1, 0);
            if (useMatrices) {
                n = Vec3(normalMatrix * Vec4(n, 0.f));
                const float l = glm::length(n);
                n = l > 0.f ? n / l : Vec3(0, 1, 0);
            }
            norms.push_back(n);
            uvs.push_back(i < m.uv_.size() ? m.uv_[i] : Vec2(0.f));
        }
        // Without merging, each part that has a mesh gets its own submesh. Parts with a null mesh
        // were skipped, so they take no number.
        std::vector<int>& out = mergeSubMeshes ? subs[0] : subs.emplace_back();
        for (int idx : m.getTriangles(part.subMeshIndex)) out.push_back(base + idx);
    }
    vertices_ = std::move(verts);
    normals_ = std::move(norms);
    uv_ = std::move(uvs);
    subMeshes_ = std::move(subs);
    touch();
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Makes every triangle wind clockwise seen from the side its vertex normals point to.
void orientTriangles(const std::vector<Vec3>& v, const std::vector<Vec3>& n, std::vector<int>& t) {
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const auto a = static_cast<std::size_t>(t[i]), b = static_cast<std::size_t>(t[i + 1]),
                   c = static_cast<std::size_t>(t[i + 2]);
        const Vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
        // The sum of the corner normals stands for the outside. Swapping two indices reverses the
        // winding, and a triangle without area gives 0 and is left alone. This lets the builders
        // below list corners in either order.
        if (glm::dot(f, n[a] + n[b] + n[c]) < 0.f) std::swap(t[i + 1], t[i + 2]);
    }
}

MeshPtr cube() {
    auto m = std::make_shared<Mesh>("Cube");
    // Eight corners become 24 vertices, four for each face, because a corner needs a different
    // normal on each of the three faces it touches.
    m->setVertices({{0.5f, -0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f},
                    {0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, -0.5f},  {0.5f, -0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f},
                    {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, -0.5f},
                    {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, -0.5f},
                    {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f},
                    {0.5f, -0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f}});
    const Vec3 px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    m->setNormals({pz, pz, pz, pz, py, py, nz, nz, py, py, nz, nz, ny, ny, ny, ny, nx, nx, nx, nx, px, px, px, px});
    m->setUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 0},
              {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // These indices already agree with the normals, so this builder and quad() skip
    // orientTriangles. Reordering the vertices means redoing them by hand.
    m->setTriangles({0,  2,  3,  0,  3,  1,  8,  4,  5,  8,  5,  9,  10, 6,  7,  10, 7,  11,
                     12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23});
    return m;
}

MeshPtr sphere() {
    constexpr int slices = 24, stacks = 16;
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    // Both loops include their end value, giving 17 rows of 25 vertices. The last column lies on
    // the first but has u = 1, so the texture closes without running backwards across the seam.
    for (int i = 0; i <= stacks; ++i) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(i) / stacks;
        for (int j = 0; j <= slices; ++j) {
            const float lon = 2 * kPi * static_cast<float>(j) / slices;
            const Vec3 d(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            v.push_back(d * 0.5f);
            n.push_back(d);
            uv.emplace_back(static_cast<float>(j) / slices, static_cast<float>(i) / stacks);
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // a and b are neighbours in one row, c and d those above them. With 25 vertices a row,
            // i = 1 and j = 2 give 27, 28, 52 and 53.
            const int a = i * (slices + 1) + j, b = a + 1, c = a + slices + 1, d = c + 1;
            // At the poles a whole row falls on one point, so one triangle of each cell would have
            // no area. The first row leaves out this one and the last row the other.
            if (i != 0) t.insert(t.end(), {a, c, b});
            if (i != stacks - 1) t.insert(t.end(), {b, c, d});
        }
    orientTriangles(v, n, t);
    auto m = std::make_shared<Mesh>("Sphere");
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(t));
    return m;
}

MeshPtr plane() {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            // Eleven vertices a side, one unit apart from 5 down to -5, make a square of 10 by 10
            // units. The texture coordinates fall from 1 to 0 along with them.
            v.emplace_back(5.f - static_cast<float>(j), 0.f, 5.f - static_cast<float>(i));
            n.emplace_back(0, 1, 0);
            uv.emplace_back(1.f - static_cast<float>(j) / 10.f, 1.f - static_cast<float>(i) / 10.f);
        }
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int a = i * 11 + j, b = a + 1, c = a + 11, d = c + 1;
            t.insert(t.end(), {a, b, c, b, d, c});
        }
    orientTriangles(v, n, t);
    auto m = std::make_shared<Mesh>("Plane");
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(t));
    return m;
}

MeshPtr quad() {
    auto m = std::make_shared<Mesh>("Quad");
    m->setVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    // The quad faces towards negative z, and its indices are wound to match.
    m->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->setUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    m->setTriangles({0, 3, 1, 3, 0, 2});
    return m;
}

MeshPtr cylinder() {
    constexpr int slices = 24;
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    for (int j = 0; j <= slices; ++j) {
        const float a = 2 * kPi * static_cast<float>(j) / slices;
        const Vec3 d(std::cos(a), 0, std::sin(a));
        // Each step round the side adds a bottom and then a top vertex, so even indices are at y =
        // -1 and odd ones at y = 1. The index arithmetic below relies on that order.
        for (float y : {-1.f, 1.f}) {
            v.push_back(d * 0.5f + Vec3(0, y, 0));
            n.push_back(d);
            uv.emplace_back(static_cast<float>(j) / slices, y < 0 ? 0.f : 1.f);
        }
    }
    for (int j = 0; j < slices; ++j) {
        const int a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
        t.insert(t.end(), {a, b, c, c, b, d});
    }
    // The caps have vertices of their own because their normals point along y, not outwards as on
    // the side.
    for (float y : {-1.f, 1.f}) {
        // Taken before the centre is added, so it is the centre's own index and the rim starts one
        // later. The side uses 50 vertices, so the first cap has its centre at 50 and its first
        // triangle is 50, 51, 52.
        const int centre = static_cast<int>(v.size());
        v.emplace_back(0, y, 0);
        n.emplace_back(0, y, 0);
        uv.emplace_back(0.5f, 0.5f);
        for (int j = 0; j <= slices; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / slices;
            v.emplace_back(0.5f * std::cos(a), y, 0.5f * std::sin(a));
            n.emplace_back(0, y, 0);
            uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int j = 0; j < slices; ++j) t.insert(t.end(), {centre, centre + 1 + j, centre + 2 + j});
    }
    // Both caps were listed in the same turning direction although they face opposite ways, so
    // this call is needed to turn one of them round.
    orientTriangles(v, n, t);
    auto m = std::make_shared<Mesh>("Cylinder");
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(t));
    return m;
}

}  // namespace

const std::vector<std::string>& primitiveMeshNames() {
    // Keep this list in step with makePrimitiveMesh: it supplies the names shown when a mesh is
    // not found.
    static const std::vector<std::string> names{"cube", "sphere", "plane", "quad", "cylinder"};
    return names;
}

// Builds a new mesh on every call, so sharing is up to the caller. Null means the name is not a
// built-in one, which sends Graphics::sharedMesh on to the mesh files.
MeshPtr makePrimitiveMesh(const std::string& name) {
    if (name == "cube") return cube();
    if (name == "sphere") return sphere();
    if (name == "plane") return plane();
    if (name == "quad") return quad();
    if (name == "cylinder") return cylinder();
    return nullptr;
}

}  // namespace tw
