#pragma once
// Mesh files (assets/meshes/<name>.json): {"vertices": [[x,y,z]...], "normals": [...],
// "uv": [[u,v]...], "triangles": [...] or "submeshes": [[...], ...]}.
//
// A mesh file is mostly numbers, and the general JSON reader builds a node for each of them:
// it was most of a level's load. A file of the usual shape is therefore read straight into
// the mesh's arrays in one pass. Anything the quick pass does not take as a plain mesh
// (escapes, repeated or unknown fields, wrong counts, bad indices, bad JSON) is read again the
// general way, which builds the same mesh or throws the error naming the file and field.
#include <string>
#include <string_view>

#include "platform/graphics/mesh.h"

namespace tw {

class Assets;

// Throws AssetError naming the file and field.
MeshPtr loadMeshFile(const Assets& assets, const std::string& name);

// The quick pass alone: the mesh, or nullptr when the text needs the general reader.
MeshPtr readPlainMesh(std::string_view text, const std::string& name);
// The general reader: the mesh, or an AssetError naming `file` and the field.
MeshPtr readMeshJson(const std::string& text, const std::string& name, const std::string& file);

}  // namespace tw
