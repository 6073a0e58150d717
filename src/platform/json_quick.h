#pragma once
// A quick JSON reader for the asset files, which are plain well-formed JSON: one pass over the
// bytes straight into the nlohmann tree (its own lexer reads a character at a time through
// several layers and was most of a scene's load). It gives the very tree nlohmann's parser
// gives, number types included, or false: for anything it is not sure of (bad JSON, \u
// escapes, nesting past `maxDepth`, numbers out of a double's range) the caller parses the
// text the usual way, which reports the fault.
#include <string_view>

#include <nlohmann/json.hpp>

namespace tw {

bool readPlainJson(std::string_view text, nlohmann::json& out, int maxDepth);

// The end of the JSON number that starts at `p` (strictly by JSON's grammar), or nullptr when
// none does; `whole` tells whether it has neither fraction nor exponent.
const char* scanJsonNumber(const char* p, const char* end, bool& whole);

}  // namespace tw
