#pragma once
// Triangle lists for mesh colliders, by mesh name. The built-in "cube" (1 × 1 × 1) and
// "plane" (10 × 10 in the xz plane, facing +y), both centred on the origin, are known
// here; other modules add sources for their own meshes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tw {

class Engine;

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three a triangle, into `vertices`
};

// Gives the triangles of mesh `name`, or nullopt when the name is not one of its own.
using TriangleSource = std::function<std::optional<TriangleMesh>(Engine&, const std::string& name)>;

// Adds a source. Sources are asked in the order they were added, after the built-in
// names; add them at static initialisation (before any scene loads).
bool addTriangleSource(TriangleSource source);

// The triangles of `name` from the built-ins or a source; nullopt when nobody knows it.
std::optional<TriangleMesh> findTriangleMesh(Engine& engine, const std::string& name);

}  // namespace tw
