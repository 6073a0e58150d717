#pragma once
// Asset files under the asset directory: JSON data and template prototypes.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_cache.h"

namespace tw {

class Engine;
class SceneObject;

// A data file that cannot be used; the message names the file and the field.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of any file, in one read of its size; false when it cannot be read.
bool readWholeFile(const std::string& file, std::string& out);

class Assets {
public:
    Assets(Engine& engine, std::string directory) : engine_(engine), dir_(std::move(directory)) {}

    const std::string& directory() const { return dir_; }
    // Full path of an asset given relative to the asset directory.
    std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
    // The bytes of an asset file; throws AssetError naming the file when it cannot be read.
    std::string readText(const std::string& relative) const;
    // The same, false when the file is absent or cannot be read.
    bool tryReadText(const std::string& relative, std::string& out) const;
    // Parses a JSON asset; throws AssetError naming the file on failure.
    nlohmann::json readJson(const std::string& relative) const;
    // The same, as the process's shared tree of the file (json_cache.h): no parse when its
    // bytes are the ones parsed before.
    JsonTree readJsonTree(const std::string& relative) const;
    // The prototype of `assets/templates/<name>.json`, built once and kept inactive;
    // throws AssetError (naming file, object and field) when it cannot be built.
    SceneObject& prototype(const std::string& name);
    // Throws AssetError when `name` cannot name a file inside the templates folder.
    static void checkTemplateName(const std::string& name);
    // Drops prototypes (cheap: they rebuild on next use).
    void unloadUnused();
    // The prototypes built so far.
    std::vector<SceneObject*> prototypes() const;

private:
    Engine& engine_;
    std::string dir_;
    std::map<std::string, SceneObject*> prototypes_;
    std::set<std::string> building_;  // guards against templates that contain themselves
};

}  // namespace tw
