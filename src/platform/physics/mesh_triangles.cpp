#include "platform/physics/mesh_triangles.h"

namespace tw {

namespace {

std::vector<TriangleSource>& sources() {
    static std::vector<TriangleSource> list;
    return list;
}

TriangleMesh unitCube() {
    TriangleMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    // Two triangles a face; winding does not matter to collision.
    m.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return m;
}

TriangleMesh plane() {
    // The drawn plane is subdivided; a flat surface needs only two triangles.
    TriangleMesh m;
    m.vertices = {{-5.f, 0.f, -5.f}, {5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, {-5.f, 0.f, 5.f}};
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

}  // namespace

bool addTriangleSource(TriangleSource source) {
    sources().push_back(std::move(source));
    return true;
}

std::optional<TriangleMesh> findTriangleMesh(Engine& engine, const std::string& name) {
    if (name == "cube") return unitCube();
    if (name == "plane") return plane();
    for (const auto& s : sources())
        if (auto m = s(engine, name)) return m;
    return std::nullopt;
}

}  // namespace tw
