/*
 * Reads files below the asset directory and turns template files into prototype objects that are
 * kept for reuse. Text goes from readWholeFile to the JSON parsers, and a template's tree goes on
 * to buildTemplateFile, whose root is remembered by name in prototypes_. That map holds plain
 * pointers, so its users ask alive() before relying on an entry. building_ holds the names whose
 * build is still running.
 */
#include "platform/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/engine.h"
#include "platform/json_checks.h"
#include "platform/scene_loader.h"

namespace tw {

// In one read of the size the file has (no stream buffer, no copy).
bool readWholeFile(const std::string& file, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a directory for reading can succeed, so anything but a regular file is turned down
    // here.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t used = 0;
    // The spare byte leaves room for the read that reports the end: a 100-byte file gets 101, the
    // first read can fill 100 and the next returns 0 without the buffer growing. It also keeps an
    // empty file's buffer above zero, so doubling works.
    out.resize(ok ? static_cast<std::size_t>(st.st_size) + 1 : 0);
    while (ok) {
        if (used == out.size()) out.resize(out.size() * 2);  // it grew meanwhile
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // After a failed read this leaves the bytes that did arrive; a failed open leaves `out`
    // untouched.
    out.resize(used);
    return ok;
}

std::string Assets::readText(const std::string& relative) const {
    const std::string file = path(relative);
    std::string text;
    if (!readWholeFile(file, text)) throw AssetError(file + ": cannot be read");
    return text;
}

bool Assets::tryReadText(const std::string& relative, std::string& out) const {
    return readWholeFile(path(relative), out);
}

nlohmann::json Assets::readJson(const std::string& relative) const {
    return parseJsonText(readText(relative), path(relative));
}

JsonTree Assets::readJsonTree(const std::string& relative) const {
    return parsedJson(path(relative), readText(relative));
}

void Assets::checkTemplateName(const std::string& name) {
    if (name.size() > limits::kNameBytes)
        throw AssetError("a template name is " + std::to_string(name.size()) + " bytes long (at most " +
                         std::to_string(limits::kNameBytes) + ")");
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/'))
            throw AssetError("template name '" + name + "' may hold only letters, digits, '_', '-' and '/'");
    // An empty name passes the loop above, so it is caught here.
    if (name.find("..") != std::string::npos || name.empty() || name.front() == '/')
        throw AssetError("template name '" + name + "' must stay inside the templates folder");
}

SceneObject& Assets::prototype(const std::string& name) {
    if (auto it = prototypes_.find(name); it != prototypes_.end() && it->second->alive()) return *it->second;
    checkTemplateName(name);
    // If building "a" asks for "b" and that asks for "a" again, "a" is still in the set and the
    // chain stops here.
    if (building_.count(name)) throw AssetError("template '" + name + "' contains itself");
    if (static_cast<int>(building_.size()) >= limits::kTemplateNesting)
        throw AssetError("template '" + name + "': templates nested more than " +
                         std::to_string(limits::kTemplateNesting) + " deep");
    building_.insert(name);
    const std::string rel = "templates/" + name + ".json";
    try {
        SceneObject& root = buildTemplateFile(engine_, *readJsonTree(rel), path(rel));
        building_.erase(name);
        // Stored only once the build has succeeded; this also replaces an entry whose object is no
        // longer alive.
        prototypes_[name] = &root;
        return root;
    } catch (...) {
        // Without this, a later try after a failed build would be reported as a template
        // containing itself.
        building_.erase(name);
        throw;
    }
}

std::vector<SceneObject*> Assets::prototypes() const {
    std::vector<SceneObject*> out;
    for (const auto& [name, proto] : prototypes_)
        if (proto->alive()) out.push_back(proto);
    return out;
}

void Assets::unloadUnused() {
    // A prototype is unused when no handle but its own points at it.
    for (auto it = prototypes_.begin(); it != prototypes_.end();) {
        SceneObject* proto = it->second;
        if (!proto->alive()) {
            it = prototypes_.erase(it);
        } else if (proto->lifetime().use_count() == 1) {
            // The object is discarded while the entry still exists; erase then yields the next
            // entry to visit.
            engine_.world().discardDetached(*proto);
            it = prototypes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
