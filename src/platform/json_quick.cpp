/*
 * Reads JSON text by recursive descent straight into a tree, and scans single numbers for it. The
 * value reader looks at the first byte and hands over to the reader for that kind; lists and
 * objects call it again for what they hold, passing the depth along. They share one cursor that
 * moves forward, and the first doubt ends the whole pass with false. The output may then be half
 * filled, so a caller must drop it, as parseJsonText does. Numbers take two steps: a scan that
 * gathers digits and exponent, then a conversion that uses them.
 */
#include "platform/json_quick.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace tw {

namespace {

using Json = nlohmann::json;

// Keeps pointers into the text, which must outlive the reader. The cursor is not rewound, so one
// reader serves one document.
class QuickReader {
public:
    QuickReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    // Text left after the top-level value fails the pass: {} {} is refused, while trailing blanks
    // are fine.
    bool document(Json& out) {
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool take(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // Does not look at the byte after the word: truex passes here and fails in the caller, which
    // finds x where a comma, a closing bracket or the end must be.
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    // depth counts the lists and objects around this value. With maxDepth 2, [[1]] passes at
    // depths 1 and 2, and [[[1]]] fails at 3.
    bool value(Json& out, int depth) {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!word("null")) return false;
                out = nullptr;
                return true;
            // Any other byte, a stray comma or closing bracket included, comes here and fails in
            // the number scan.
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        // Assigning a fresh object drops whatever a repeated name had stored in this slot before.
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        if (take('}')) return true;
        do {
            skipSpace();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !string(key) || !take(':')) return false;
            // A repeated name keeps its last value, as the general parser does.
            if (!value(members[std::move(key)], depth)) return false;
        } while (take(','));
        return take('}');
    }

    bool array(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        if (take(']')) return true;
        do {
            // The element is built in place. Nested values grow only their own containers, so the
            // reference to back() holds until the next turn. After a trailing comma, as in [1,],
            // value() meets the bracket and fails.
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
        } while (take(','));
        return take(']');
    }

    // The bytes after a lead byte must be continuation bytes, the first within [lo, hi]
    // (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool continuation(int count, unsigned char lo, unsigned char hi) {
        // The cursor is still on the lead byte, hence the + 1.
        if (end_ - p_ < count + 1) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p_);
        if (b[1] < lo || b[1] > hi) return false;
        for (int i = 2; i <= count; ++i)
            if (b[i] < 0x80 || b[i] > 0xBF) return false;
        p_ += count + 1;
        return true;
    }
    // The lead byte sets the length and the range of the second byte. E0 starts at A0 because E0
    // 80 80 would be an overlong form, and ED stops at 9F because ED A0 80 would be the surrogate
    // U+D800. C0 and C1 could only begin overlong forms, so they fall through to false.
    bool utf8() {
        const auto c = static_cast<unsigned char>(*p_);
        if (c >= 0xC2 && c <= 0xDF) return continuation(1, 0x80, 0xBF);
        if (c == 0xE0) return continuation(2, 0xA0, 0xBF);
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return continuation(2, 0x80, 0xBF);
        if (c == 0xED) return continuation(2, 0x80, 0x9F);
        if (c == 0xF0) return continuation(3, 0x90, 0xBF);
        if (c >= 0xF1 && c <= 0xF3) return continuation(3, 0x80, 0xBF);
        if (c == 0xF4) return continuation(3, 0x80, 0x8F);
        return false;
    }

    // At the opening quote.
    bool string(std::string& out) {
        ++p_;
        // Start of the bytes not copied yet. Plain stretches are appended in one go, at an escape
        // or at the closing quote.
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            // JSON allows no raw control characters inside a string.
            if (c < 0x20) return false;
            if (c == '\\') {
                out.append(run, p_);
                if (++p_ == end_) return false;
                switch (*p_) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u and anything else: the general parser
                }
                run = ++p_;
            } else if (c < 0x80) {
                ++p_;
            } else if (!utf8()) {
                return false;
            }
        }
    }

    // Typed as nlohmann types it: a whole number is unsigned, or signed when it has a minus,
    // while it fits; anything else is a double.
    bool number(Json& out) {
        const char* start = p_;
        JsonNumber n;
        const char* next = scanJsonNumber(p_, end_, n);
        if (!next) return false;
        p_ = next;
        if (n.whole) {
            if (n.exact) {
                if (!n.negative) {
                    out = n.digits;
                    return true;
                }
                // The bound is 2^63, one more than the largest signed value, so that
                // -9223372036854775808 still fits. Subtracting from 0 in unsigned arithmetic
                // avoids the overflow that negating it as signed would cause.
                if (n.digits <= std::uint64_t{1} << 63) {
                    out = static_cast<std::int64_t>(0 - n.digits);
                    return true;
                }
            } else if (!n.negative) {
                // Twenty digits may still fit: 18446744073709551615 is stored as unsigned, while
                // 18446744073709551616 fails here and becomes a double.
                std::uint64_t v = 0;
                if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
        }
        double v = 0;
        if (!jsonNumberToDouble(start, p_, n, v)) return false;
        out = v;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

}  // namespace

bool readPlainJson(std::string_view text, nlohmann::json& out, int maxDepth) {
    return QuickReader(text, maxDepth).document(out);
}

const char* scanJsonNumber(const char* p, const char* end, JsonNumber& n) {
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    n = JsonNumber{};
    // The largest 19-digit number is below 2^64, so digits cannot overflow; a 20th digit could
    // make it.
    int left = 19;  // significant digits the mantissa still takes
    const auto add = [&](char c) {
        if (left) {
            n.digits = n.digits * 10 + static_cast<std::uint64_t>(c - '0');
            --left;
            return true;
        }
        n.exact = false;
        return false;
    };
    if (p != end && *p == '-') ++p, n.negative = true;
    if (p == end) return nullptr;
    // A leading zero stands alone: for 01 the scan ends after the 0, and the reader then fails on
    // the 1.
    if (*p == '0') ++p;
    else if (digit(*p)) do add(*p++); while (p != end && digit(*p));
    else return nullptr;
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !digit(*p)) return nullptr;
        n.whole = false;
        // Zeros before the first significant digit only scale it.
        if (n.digits == 0) {
            for (; p != end && *p == '0'; ++p) {
                if (n.exponent > -1000) --n.exponent;
                else n.exact = false;
            }
        }
        // Each digit taken lowers the exponent by one: 0.0012 arrives with exponent -2 and leaves
        // with digits 12 and exponent -4.
        for (; p != end && digit(*p); ++p)
            if (add(*p)) --n.exponent;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool minus = false;
        if (p != end && (*p == '+' || *p == '-')) minus = *p++ == '-';
        if (p == end || !digit(*p)) return nullptr;
        int e = 0;
        // Further exponent digits are read but not added, which keeps e from overflowing. Such an
        // exponent is far outside the short path of jsonNumberToDouble, which then goes by the
        // text.
        for (; p != end && digit(*p); ++p)
            if (e < 100000) e = e * 10 + (*p - '0');
        n.exponent += minus ? -e : e;
        n.whole = false;
    }
    return p;
}

bool jsonNumberToDouble(const char* start, const char* end, const JsonNumber& n, double& out) {
#if FLT_EVAL_METHOD == 0
    // Both factors exact as doubles, so the one rounding of * or / is the correct one.
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n.exact && n.digits <= (std::uint64_t{1} << 53) && n.exponent >= -22 && n.exponent <= 22) {
        const auto d = static_cast<double>(n.digits);
        // 1.5 comes as digits 15 and exponent -1, giving 15 / 10. Dividing matters, since 0.1 has
        // no exact double to multiply by.
        const double v = n.exponent < 0 ? d / kTens[-n.exponent] : d * kTens[n.exponent];
        out = n.negative ? -v : v;
        return true;
    }
#endif
    const auto r = std::from_chars(start, end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

}  // namespace tw
