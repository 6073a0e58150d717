#pragma once
// A quick JSON reader for the asset files, which are plain well-formed JSON: one pass over the
// bytes straight into the nlohmann tree (its own lexer reads a character at a time through
// several layers and was most of a scene's load). It gives the very tree nlohmann's parser
// gives, number types included, or false: for anything it is not sure of (bad JSON, \u
// escapes, nesting past `maxDepth`, numbers out of a double's range) the caller parses the
// text the usual way, which reports the fault.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tw {

bool readPlainJson(std::string_view text, nlohmann::json& out, int maxDepth);

// What a scan learns of a JSON number on the way.
struct JsonNumber {
    bool whole = true;       // neither fraction nor exponent
    bool negative = false;
    // value = ±digits × 10^exponent, when `exact` (at most 19 significant digits and a small
    // exponent); otherwise only the text says it.
    bool exact = true;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// The end of the JSON number that starts at `p` (strictly by JSON's grammar), or nullptr when
// none does.
const char* scanJsonNumber(const char* p, const char* end, JsonNumber& n);
// The double nearest the scanned number [start, end), as std::from_chars gives it; false when
// it is out of a double's range.
bool jsonNumberToDouble(const char* start, const char* end, const JsonNumber& n, double& out);

}  // namespace tw
