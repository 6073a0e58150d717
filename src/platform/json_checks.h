#pragma once
// Checked reading of JSON asset data: the limits every loader enforces, numbers that must
// fit their field, and error text that stays short whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {

// The documented limits of asset files (README, "Asset limits").
namespace limits {
constexpr int kJsonDepth = 600;                // lists and objects inside each other, any file
constexpr int kObjectDepth = 256;              // levels of objects in a scene, templates included
constexpr int kValueDepth = 64;                // levels inside one field value
constexpr std::size_t kNameBytes = 4096;       // object, tag and asset names
constexpr std::size_t kSceneObjects = 100000;  // objects one scene or template builds
constexpr int kTemplateNesting = 8;            // templates built while building a template
}  // namespace limits

// Parses JSON text. Throws AssetError naming `file` for bad JSON, a number that does not fit
// a double, or nesting deeper than limits::kJsonDepth (checked before parsing, so nothing
// recursive ever sees such a file).
nlohmann::json parseJsonText(const std::string& text, const std::string& file);

// A JSON number that is finite as a float (a value above 3.4e38 would become infinity).
bool jsonFloat(const nlohmann::json& j, float& out);
// A finite JSON number as a double.
bool jsonDouble(const nlohmann::json& j, double& out);
// A JSON integer that fits a 32-bit signed int.
bool jsonInt(const nlohmann::json& j, std::int32_t& out);
// Levels of lists and objects in `j` (a number is 0, [1] is 1); stops counting at `cap`.
int jsonDepth(const nlohmann::json& j, int cap);
// `j` as JSON text for an error message: cut to about 80 characters, never throws.
std::string brief(const nlohmann::json& j);
// Empty when `name` is usable as an asset name: 1 to kNameBytes bytes, no NUL, no "..",
// no backslash, not starting with '/'. Otherwise the reason.
std::string assetNameProblem(const std::string& name);

}  // namespace tw
