/*
 * Reads numbers strictly: a parser succeeds only when it has used the whole text, and it writes
 * out only on success, so the caller's value survives a failure. parseDecimal checks the form by
 * hand first, because strtod also takes blanks, hex and "inf".
 */
#include "platform/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace tw {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
// Returns the index of the first non-digit from i on; getting i back means there was no digit.
std::size_t digits(std::string_view s, std::size_t i) {
    while (i < s.size() && digit(s[i])) ++i;
    return i;
}
}  // namespace

bool parseDecimal(std::string_view s, double& out) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t intEnd = digits(s, i);
    std::size_t end = intEnd;
    bool any = intEnd > i;
    if (end < s.size() && s[end] == '.') {
        const std::size_t fracEnd = digits(s, end + 1);
        any = any || fracEnd > end + 1;
        end = fracEnd;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "+" do not.
    if (!any) return false;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t expEnd = digits(s, e);
        // "2e" and "2e+" fail here; "-1.5e3" has its fraction end at 4 and its exponent at 6, the
        // full length.
        if (expEnd == e) return false;
        end = expEnd;
    }
    if (end != s.size()) return false;
    // strtod on an exact copy: from_chars for doubles is missing from older libstdc++.
    const std::string copy(s);
    char* stop = nullptr;
    const double v = std::strtod(copy.c_str(), &stop);
    // A well-formed number can still overflow: "1e999" becomes infinity and is refused.
    if (stop != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInteger(std::string_view s, std::int64_t& out) {
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+') start = 1;  // from_chars takes '-' but not '+'
    // Refuses "", a lone "+" and "+-5", which would otherwise reach from_chars as "-5".
    if (start == s.size() || (s[start] == '-' && start == 1)) return false;
    std::int64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // from_chars reports overflow through ec, so 9223372036854775808 fails instead of wrapping.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseUnsigned(std::string_view s, std::uint64_t& out) {
    if (s.empty() || !digit(s[0])) return false;
    std::uint64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace tw
