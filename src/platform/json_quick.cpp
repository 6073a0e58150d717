#include "platform/json_quick.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace tw {

namespace {

using Json = nlohmann::json;

class QuickReader {
public:
    QuickReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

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
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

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
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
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
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
        } while (take(','));
        return take(']');
    }

    // The bytes after a lead byte must be continuation bytes, the first within [lo, hi]
    // (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool continuation(int count, unsigned char lo, unsigned char hi) {
        if (end_ - p_ < count + 1) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p_);
        if (b[1] < lo || b[1] > hi) return false;
        for (int i = 2; i <= count; ++i)
            if (b[i] < 0x80 || b[i] > 0xBF) return false;
        p_ += count + 1;
        return true;
    }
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
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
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
        const bool negative = *p_ == '-';
        bool whole = true;
        const char* next = scanJsonNumber(p_, end_, whole);
        if (!next) return false;
        p_ = next;
        if (whole) {
            if (negative) {
                std::int64_t v = 0;
                if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
        }
        double v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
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

const char* scanJsonNumber(const char* p, const char* end, bool& whole) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (p != end && *p == '-') ++p;
    if (p == end) return nullptr;
    if (*p == '0') ++p;
    else if (digit(*p)) while (p != end && digit(*p)) ++p;
    else return nullptr;
    whole = true;
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !digit(*p)) return nullptr;
        while (p != end && digit(*p)) ++p;
        whole = false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !digit(*p)) return nullptr;
        while (p != end && digit(*p)) ++p;
        whole = false;
    }
    return p;
}

}  // namespace tw
