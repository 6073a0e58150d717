#include "platform/assets.h"

#include <cctype>
#include <fstream>

#include "platform/engine.h"
#include "platform/scene_loader.h"

namespace tw {

nlohmann::json Assets::readJson(const std::string& relative) const {
    const std::string file = path(relative);
    std::ifstream in(file);
    if (!in) throw AssetError(file + ": cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(file + ": bad JSON: " + e.what());
    }
}

SceneObject& Assets::prototype(const std::string& name) {
    if (auto it = prototypes_.find(name); it != prototypes_.end() && it->second->alive()) return *it->second;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/'))
            throw AssetError("template name '" + name + "' may hold only letters, digits, '_', '-' and '/'");
    if (name.find("..") != std::string::npos || name.empty() || name.front() == '/')
        throw AssetError("template name '" + name + "' must stay inside the templates folder");
    if (building_.count(name)) throw AssetError("template '" + name + "' contains itself");
    building_.insert(name);
    const std::string rel = "templates/" + name + ".json";
    try {
        SceneObject& root = buildTemplateFile(engine_, readJson(rel), path(rel));
        building_.erase(name);
        prototypes_[name] = &root;
        return root;
    } catch (...) {
        building_.erase(name);
        throw;
    }
}

void Assets::unloadUnused() {
    // A prototype is unused when no handle but its own points at it.
    for (auto it = prototypes_.begin(); it != prototypes_.end();) {
        SceneObject* proto = it->second;
        if (!proto->alive()) {
            it = prototypes_.erase(it);
        } else if (proto->lifetime().use_count() == 1) {
            engine_.world().discardDetached(*proto);
            it = prototypes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
