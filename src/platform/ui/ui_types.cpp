/*
 * Converts text alignments and sprite names from scene JSON into values. One table serves both
 * directions of the alignment lookup and the list in its error message, so a new alignment needs
 * just one entry here. Bad input throws FieldError before the target is written, so the old value
 * stays.
 */
#include "platform/ui/ui_types.h"

namespace tw {

namespace {
constexpr std::pair<TextAnchor, const char*> kAnchors[] = {
    {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"},
};
}  // namespace

const char* textAnchorName(TextAnchor a) {
    for (const auto& [value, name] : kAnchors)
        if (value == a) return name;
    // Reached only by a value outside the enum, since the table holds all nine.
    return "UpperLeft";
}

std::optional<TextAnchor> parseTextAnchor(std::string_view name) {
    for (const auto& [value, n] : kAnchors)
        if (name == n) return value;
    return std::nullopt;
}

void FieldCodec<Sprite>::load(Sprite& s, const Json& j, LoadContext&) {
    if (j.is_null()) {
        s = {};
        return;
    }
    if (!j.is_string()) throw FieldError("expected a sprite name (text), got " + brief(j));
    // An empty string passes the checks below and, like null, means no picture. The ".." test
    // matches anywhere, so "a..b" is refused as well.
    const std::string name = j.get<std::string>();
    // A name, not a path out of the sprite folder.
    if (name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
        (!name.empty() && name.front() == '/'))
        throw FieldError("sprite name '" + name + "' must stay inside the sprite folder");
    s.name = name;
}

void FieldCodec<TextAnchor>::load(TextAnchor& a, const Json& j, LoadContext&) {
    if (j.is_string())
        if (auto v = parseTextAnchor(j.get<std::string>())) {
            a = *v;
            return;
        }
    // Unknown names and non-strings both end up here; matching is exact, so "middlecenter" fails.
    std::string names;
    for (const auto& [value, n] : kAnchors) names += std::string(names.empty() ? "" : ", ") + n;
    throw FieldError("expected a text alignment (" + names + "), got " + brief(j));
}

}  // namespace tw
