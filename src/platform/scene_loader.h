#pragma once
// Builds scene objects from scene and template files. Everything is checked and built
// detached first; nothing enters the world unless the whole file is sound.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw {

class Engine;
class SceneObject;

// Builds every top-level object of a scene file, detached, in `scene`.
// Throws AssetError naming the file, object path and field.
std::vector<SceneObject*> buildSceneFile(Engine& engine, const nlohmann::json& file, const std::string& fileName,
                                         int scene);
// Builds the single object of a template file, detached, as a prototype.
SceneObject& buildTemplateFile(Engine& engine, const nlohmann::json& file, const std::string& fileName);

}  // namespace tw
