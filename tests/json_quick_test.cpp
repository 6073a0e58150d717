// The quick JSON reader gives the tree nlohmann's parser gives, number types included, and
// leaves everything else to it: errors still come from the general parser.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <filesystem>
#include <random>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/json_checks.h"
#include "platform/json_quick.h"

using namespace tw;
using Json = nlohmann::json;

namespace {

// Json's == takes 1, 1u and 1.0 as equal; the loaders do not (an index must be an integer).
bool sameTree(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !sameTree(*i, *j)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameTree(a[i], b[i])) return false;
        return true;
    }
    return a.dump() == b.dump();  // a double's digits are its shortest exact form
}

}  // namespace

TEST(JsonQuick, EveryShippedJsonFileIsTakenAndGivesTheParsersTree) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Engine::defaultAssetDirectory())) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        Engine e;
        const std::string rel = std::filesystem::relative(entry.path(), Engine::defaultAssetDirectory()).string();
        const std::string text = e.assets().readText(rel);
        Json quick;
        ASSERT_TRUE(readPlainJson(text, quick, limits::kJsonDepth)) << rel << " was left to the general parser";
        EXPECT_TRUE(sameTree(quick, Json::parse(text))) << rel;
    }
    EXPECT_GT(files, 100);
}

TEST(JsonQuick, TakesPlainJsonAsTheParserDoesAndLeavesTheRestToIt) {
    const std::pair<std::string, bool> cases[] = {
        // Taken, and the same tree.
        {R"({"a": 1, "b": -1, "c": 1.5, "d": -0, "e": -0.0, "f": 1e2, "g": 18446744073709551615})", true},
        {R"([18446744073709551616, -9223372036854775808, -9223372036854775809, 5E-3, 0.1e+1])", true},
        {R"({"s": "tab\t \"q\" \\ \/ \b\f\n\r", "ü": "Привет ★ 𝄞", "": ""})", true},
        {R"({"k": 1, "k": [2], "k": {"x": true}})", true},  // the last one stays
        {" \n\t[true, false, null, [], {}, [[]]]\r\n ", true},
        {R"("just text")", true},
        {"0", true},
        // Left to the parser, which takes these too.
        {R"({"a": "\u00fc\ud834\udd1e"})", false},
        {"\xEF\xBB\xBF{\"a\": 1}", false},
        // Left to the parser, which refuses them.
        {"", false},
        {"{", false},
        {R"({"a": 1,})", false},
        {R"([1 2])", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"([01])", false},
        {R"([+1])", false},
        {R"([1.])", false},
        {R"([.5])", false},
        {R"([1e])", false},
        {R"([-])", false},
        {R"([1e999])", false},
        {R"([NaN])", false},
        {R"([tru])", false},
        {R"(["a\x"])", false},
        {"[\"a\tb\"]", false},
        {"[\"\xC3\"]", false},
        {"[\"\xC0\xAF\"]", false},          // overlong
        {"[\"\xED\xA0\x80\"]", false},      // a surrogate
        {"[\"\xF4\x90\x80\x80\"]", false},  // past U+10FFFF
        {"[1] [2]", false},
        {std::string("[1]\0", 4), false},
    };
    for (const auto& [text, taken] : cases) {
        SCOPED_TRACE(text);
        Json quick;
        const bool ok = readPlainJson(text, quick, limits::kJsonDepth);
        EXPECT_EQ(ok, taken);
        if (ok) {
            EXPECT_TRUE(sameTree(quick, Json::parse(text)));
        }
    }
    // Too deep for the quick pass: the general one gives the depth error.
    const std::string deep = std::string(limits::kJsonDepth + 1, '[') + std::string(limits::kJsonDepth + 1, ']');
    Json j;
    EXPECT_FALSE(readPlainJson(deep, j, limits::kJsonDepth));
    EXPECT_TRUE(readPlainJson(deep.substr(1, deep.size() - 2), j, limits::kJsonDepth));
    try {
        parseJsonText(deep, "deep.json");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("deep.json: bad JSON: lists and objects nested deeper than"), std::string::npos)
            << e.what();
    }
}

TEST(JsonQuick, NumbersComeOutAsFromCharsReadsThem) {
    const auto check = [](const std::string& text) {
        JsonNumber n;
        const char* b = text.data();
        const char* e = b + text.size();
        ASSERT_EQ(scanJsonNumber(b, e, n), e) << text;
        double want = 0, got = 0;
        const auto r = std::from_chars(b, e, want);
        ASSERT_EQ(r.ptr, e) << text;
        ASSERT_TRUE(jsonNumberToDouble(b, e, n, got)) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << text;
    };
    // Near the edges of the exact products, where a second rounding would show.
    for (const char* t : {"0", "-0", "-0.0", "0.1", "0.2", "0.30000000000000004", "9007199254740992",
                          "9007199254740993", "90071992547409921", "1e22", "1e23", "-1e-22", "1e-23", "0.000123",
                          "0.0000000000000000000000001", "123456789012345678901234567890", "1.5000000000000000000001",
                          "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308", "3.4028234663852886e38",
                          "0.1e+1", "5E-3", "1234567890123456789", "12345678901234567890", "0.55433", "-0.22961"})
        check(t);
    // And a spread of the kinds a mesh holds.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string t = rng() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 20);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
        std::string d;
        for (int k = 0; k < digits; ++k) d += static_cast<char>('0' + rng() % 10);
        d.erase(0, std::min(d.find_first_not_of('0'), d.size() - 1));  // no leading zeros
        t += d.substr(0, std::min<std::size_t>(static_cast<std::size_t>(point), d.size() - 1) + 1);
        if (static_cast<std::size_t>(point) + 1 < d.size()) t += "." + d.substr(static_cast<std::size_t>(point) + 1);
        if (rng() % 3 == 0) t += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
        check(t);
    }
}
