#pragma once
// Mesh files (assets/meshes/<name>.json): {"vertices": [[x,y,z]...], "normals": [...],
// "uv": [[u,v]...], "triangles": [...] or "submeshes": [[...], ...]}.
//
// A mesh file is mostly numbers, and the general JSON reader builds a node for each of them:
// it was most of a level's load. A file of the usual shape is therefore read straight into
// the mesh's arrays in one pass. Anything the quick pass does not take as a plain mesh
// (escapes, repeated or unknown fields, wrong counts, bad indices, bad JSON) is read again the
// general way, which builds the same mesh or throws the error naming the file and field.
//
// Quicker still: the mesh tools (tools/scenes/mesh_kit.py) write each mesh a second time,
// packed (assets/meshes/<name>.mesh): the same arrays as little-endian binary, headed by the
// size and a hash of the JSON text they were packed from. The JSON stays the source. A packed
// file is taken only when it is well formed (sizes, finite numbers, indices below the vertex
// count) and was packed from the JSON that is there now; otherwise the JSON is read, with a
// warning naming the packed file.
//   "TWMESH" 0 1 | u64 JSON size | u64 JSON hash | u32 vertex count | u32 flags (1 normals,
//   2 uv, 4 submeshes) | u32 list count | u32 indices per list... | f32 vertices[3n] |
//   f32 normals[3n] | f32 uv[2n] | i32 indices...
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/mesh.h"

namespace tw {

class Assets;

class Log;

// Throws AssetError naming the file and field. A packed file that cannot be taken is reported
// to `log` when there is one.
MeshPtr loadMeshFile(const Assets& assets, const std::string& name, Log* log = nullptr);

// The quick pass alone: the mesh, or nullptr when the text needs the general reader.
MeshPtr readPlainMesh(std::string_view text, const std::string& name);
// The general reader: the mesh, or an AssetError naming `file` and the field.
MeshPtr readMeshJson(const std::string& text, const std::string& name, const std::string& file);

// The hash a packed file keeps of its JSON text (FNV-1a over 64-bit little-endian words, the
// last one padded with zeros).
std::uint64_t meshSourceHash(std::string_view text);
// A packed file's mesh with the size and hash of the JSON it was packed from, or nullptr (and
// why, in `problem`) when it is not a well-formed packed mesh.
struct PackedMesh {
    MeshPtr mesh;
    std::uint64_t sourceSize = 0, sourceHash = 0;
};
PackedMesh unpackMesh(std::string_view packed, const std::string& name, std::string* problem = nullptr);

}  // namespace tw
