#include "platform/json_cache.h"

#include <mutex>
#include <unordered_map>

#include "platform/json_checks.h"

namespace tw {

namespace {

struct Kept {
    std::string text;
    JsonTree tree;
};

// Four times the shipped files' text. Only asset folders made on the fly (tests, fuzzers,
// a modder's copies) get past it; then everything kept is dropped and kept afresh.
constexpr std::size_t kKeptTextBytes = 2u << 20;

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Kept> files;
    std::size_t textBytes = 0;
};

// Never destroyed: freeing every kept tree would only lengthen the program's exit.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

}  // namespace

JsonTree parsedJson(const std::string& file, std::string text) {
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.files.find(file); it != c.files.end() && it->second.text == text) return it->second.tree;
    }
    // Parsed outside the lock, so a long parse holds up no other engine's thread. Two threads
    // parsing the same new file both parse it; the later one's tree is kept.
    auto tree = std::make_shared<const nlohmann::json>(parseJsonText(text, file));
    std::lock_guard lock(c.mutex);
    if (auto it = c.files.find(file); it != c.files.end()) {
        c.textBytes -= it->second.text.size();
        c.files.erase(it);
    }
    if (text.size() > kKeptTextBytes) return tree;
    if (c.textBytes + text.size() > kKeptTextBytes) {
        c.files.clear();
        c.textBytes = 0;
    }
    c.textBytes += text.size();
    c.files.emplace(file, Kept{std::move(text), tree});
    return tree;
}

void forgetParsedJson() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.files.clear();
    c.textBytes = 0;
}

ParsedJsonKept parsedJsonKept() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return {c.files.size(), c.textBytes};
}

}  // namespace tw
