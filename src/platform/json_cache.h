#pragma once
// Parsed asset files kept for the whole process. The player goes from level to level in one
// run, and every level reads the same HUD, ball, star and piece templates, materials,
// animator controllers and text tables again (and a restart reads its scene again): a file
// whose bytes are the ones parsed before gives the tree parsed then. The bytes are read and
// compared every time, so a changed file is parsed anew, never served stale. A file that does
// not parse is not kept: its error comes again, naming the file.
//
// One tree is kept per full path, replaced when its file changes, so what is kept is bounded
// by the asset files there are (the shipped ones: about 0.5 MB of text, 2.6 MB with their
// trees), not by the levels played.
#include <cstddef>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {

using JsonTree = std::shared_ptr<const nlohmann::json>;

// The tree of `text`, read from `file` (its full path); throws AssetError as parseJsonText
// does. Safe from any thread.
JsonTree parsedJson(const std::string& file, std::string text);

// Forgets every kept tree (a benchmark's cold load; trees still held stay valid).
void forgetParsedJson();

// What is kept: files and the bytes of their text.
struct ParsedJsonKept {
    std::size_t files = 0;
    std::size_t textBytes = 0;
};
ParsedJsonKept parsedJsonKept();

}  // namespace tw
