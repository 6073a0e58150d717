#include "platform/json_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/assets.h"
#include "platform/json_quick.h"

namespace tw {

namespace {
// Deepest nesting of lists and objects in JSON text, outside strings; stops past `cap`.
int textDepth(const std::string& text, int cap) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > cap) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    // Plain files take the quick pass; the rest are checked and parsed the general way,
    // whose errors name what is wrong.
    if (nlohmann::json j; readPlainJson(text, j, limits::kJsonDepth)) return j;
    if (textDepth(text, limits::kJsonDepth) > limits::kJsonDepth)
        throw AssetError(file + ": bad JSON: lists and objects nested deeper than " +
                         std::to_string(limits::kJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number too big for a double (1e999).
        throw AssetError(file + ": bad JSON: " + e.what());
    }
}

bool jsonDouble(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool jsonFloat(const nlohmann::json& j, float& out) {
    double v = 0;
    if (!jsonDouble(j, v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

bool jsonInt(const nlohmann::json& j, std::int32_t& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

int jsonDepth(const nlohmann::json& j, int cap) {
    // Most values are plain, or lists and objects of plain values: no work list for those.
    if (!j.is_structured()) return 0;
    if (std::none_of(j.begin(), j.end(), [](const nlohmann::json& c) { return c.is_structured(); })) return 1;
    // Iterative: the value may come from a file that is deep on purpose.
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&j, 0}};
    while (!todo.empty()) {
        auto [v, d] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (d + 1 > deepest && (deepest = d + 1) > cap) return deepest;
        for (const auto& child : *v) todo.push_back({&child, d + 1});
    }
    return deepest;
}

std::string brief(const nlohmann::json& j) {
    constexpr std::size_t kMax = 80;
    if (jsonDepth(j, limits::kValueDepth) > limits::kValueDepth) return j.is_array() ? "[[[…" : "{…";
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > kMax) {
        s.resize(kMax);
        // Do not leave half a UTF-8 sequence behind.
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
        if (!s.empty() && (static_cast<unsigned char>(s.back()) & 0x80)) s.pop_back();
        s += "…";
    }
    return s;
}

std::string assetNameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    if (name.size() > limits::kNameBytes)
        return "is " + std::to_string(name.size()) + " bytes long (at most " + std::to_string(limits::kNameBytes) + ")";
    if (name.find('\0') != std::string::npos) return "holds a NUL character";
    if (name.find("..") != std::string::npos || name.front() == '/' || name.find('\\') != std::string::npos)
        return "must stay inside its asset folder";
    return "";
}

}  // namespace tw
