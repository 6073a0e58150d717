#pragma once
// UTF-8 text helpers that never fail on bad input.
#include <string>
#include <string_view>

namespace tw {

// Upper-cases Latin (with German umlauts), Greek and Cyrillic letters; keeps ß and
// anything else as it is; invalid bytes become U+FFFD. The same in every locale: "i" is
// always "I", never the Turkish "İ".
std::string toUpperText(std::string_view utf8);
// Number of code points (invalid bytes count one each).
std::size_t utf8Length(std::string_view utf8);
// The first `count` code points, never cutting a character in half.
std::string utf8Prefix(std::string_view utf8, std::size_t count);
// Decodes one code point at `i`, advancing it; U+FFFD for an invalid sequence.
char32_t utf8Decode(std::string_view s, std::size_t& i);
void utf8Append(std::string& out, char32_t cp);

}  // namespace tw
