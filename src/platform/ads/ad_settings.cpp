/*
 * Turns a JSON file into ad settings that are usable even when the file is not. Each setting
 * starts at its default and is replaced only by a value that passes its check; refused values are
 * described in problems and the rest is still read. readAdSettings loads the text and
 * parseAdSettings checks it through Reader, while applyMode can override rates and latency with a
 * mode that parseAdMode recognised.
 */
#include "platform/ads/ad_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tw::ads {

// An unknown word returns false and leaves out untouched; an empty text selects the mode that
// changes nothing in applyMode.
bool parseAdMode(const std::string& text, AdMode& out) {
    if (text.empty()) out = AdMode::Settings;
    else if (text == "fill") out = AdMode::Fill;
    else if (text == "nofill") out = AdMode::NoFill;
    else if (text == "fail") out = AdMode::Fail;
    else if (text == "slow") out = AdMode::Slow;
    else return false;
    return true;
}

// Works on its own copy, so the caller's settings stay as they were. Slow is the one mode that
// touches the latency, taking it from slowLatencySeconds.
AdSettings applyMode(AdSettings s, AdMode mode) {
    switch (mode) {
        case AdMode::Settings: break;
        case AdMode::Fill: s.fillRate = 1.0; s.failureRate = 0.0; break;
        case AdMode::NoFill: s.fillRate = 0.0; s.failureRate = 0.0; break;
        case AdMode::Fail: s.failureRate = 1.0; break;
        case AdMode::Slow: s.fillRate = 1.0; s.failureRate = 0.0; s.latencySeconds = s.slowLatencySeconds; break;
    }
    return s;
}

namespace {

using nlohmann::json;

// A value as the problem line quotes it: ASCII, and short however large the value was.
std::string shown(const json& v) {
    // Non-ASCII characters are escaped, so the cut below cannot split one, and the replace handler
    // keeps invalid UTF-8 from throwing. A long value ends up as 57 characters plus three dots, 60
    // in all.
    std::string s = v.dump(-1, ' ', true, json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Holds references only, so it must not outlive the JSON object, file name and problem list it was
// built from.
struct Reader {
    const json& obj;
    const std::string& file;
    const char* prefix;  // "ads." or "ads.houseNetwork."
    std::vector<std::string>& problems;

    void problem(const std::string& field, const std::string& what) {
        // The prefix gives the full path of the field, as in "ads.houseNetwork.fillRate".
        problems.push_back(file + ": " + prefix + field + ": " + what);
    }
    void text(const char* field, std::string& out) {
        // A missing field is no problem: out keeps its default and nothing is reported.
        if (!obj.contains(field)) return;
        const json& v = obj[field];
        if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>().size() <= 256) {
            out = v.get<std::string>();
            return;
        }
        problem(field, "expected a non-empty text of at most 256 characters, got " + shown(v) + "; using \"" + out + "\"");
    }
    void number(const char* field, double& out, double min, double max) {
        if (!obj.contains(field)) return;
        const json& v = obj[field];
        // Whole numbers pass as well as fractions, but a number written as a text does not.
        if (v.is_number()) {
            const double d = v.get<double>();
            if (d >= min && d <= max) {  // NaN fails both
                out = d;
                return;
            }
        }
        std::ostringstream range;
        // out has not been changed on this path, so the line names the value that stays in use.
        range << "expected a number from " << min << " to " << max << ", got " << shown(v) << "; using " << out;
        problem(field, range.str());
    }
};

}  // namespace

AdSettings parseAdSettings(const std::string& textIn, const std::string& file, std::vector<std::string>& problems) {
    AdSettings s;
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next.
    const json root = json::parse(textIn, nullptr, false);
    if (root.is_discarded()) {
        problems.push_back(file + ": not valid JSON; using the default ad settings");
        return s;
    }
    if (!root.is_object() || !root.contains("ads")) {
        // An object without "ads" gets the defaults silently; only a root that is no object is
        // reported.
        if (!root.is_object()) problems.push_back(file + ": expected an object; using the default ad settings");
        return s;
    }
    const json& ads = root["ads"];
    if (!ads.is_object()) {
        problems.push_back(file + ": ads: expected an object, got " + shown(ads) + "; using the defaults");
        return s;
    }
    static const char* known[] = {"applicationId", "rewardedVideoAdUnitId", "interstitialAdUnitId", "houseNetwork",
                                  "interstitialSeconds", "rewardedVideoSeconds"};
    for (const auto& [key, value] : ads.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        // Reporting does not stop the reading, so a misspelled field shows up here while its
        // setting keeps the default.
        if (!ok) problems.push_back(file + ": ads." + key + ": unknown field, ignored");
    }
    Reader r{ads, file, "ads.", problems};
    r.text("applicationId", s.applicationId);
    r.text("rewardedVideoAdUnitId", s.rewardedVideoAdUnitId);
    r.text("interstitialAdUnitId", s.interstitialAdUnitId);
    // An ad that never ends would lock the game under its modal card.
    r.number("interstitialSeconds", s.interstitialSeconds, 0.5, 120.0);
    r.number("rewardedVideoSeconds", s.rewardedVideoSeconds, 0.5, 120.0);
    if (ads.contains("houseNetwork")) {
        const json& net = ads["houseNetwork"];
        if (!net.is_object()) {
            // Only the network's own settings fall back; the fields read above keep their values.
            r.problem("houseNetwork", "expected an object, got " + shown(net) + "; using the defaults");
        } else {
            Reader n{net, file, "ads.houseNetwork.", problems};
            n.number("latencySeconds", s.latencySeconds, 0.0, 60.0);
            n.number("slowLatencySeconds", s.slowLatencySeconds, 0.0, 60.0);
            n.number("fillRate", s.fillRate, 0.0, 1.0);
            n.number("failureRate", s.failureRate, 0.0, 1.0);
            for (const auto& [key, value] : net.items())
                if (key != "latencySeconds" && key != "slowLatencySeconds" && key != "fillRate" && key != "failureRate")
                    problems.push_back(file + ": ads.houseNetwork." + key + ": unknown field, ignored");
        }
    }
    return s;
}

AdSettings readAdSettings(const std::string& path, std::vector<std::string>& problems) {
    std::ifstream in(path, std::ios::binary);
    // Keeps the part after the last slash for the messages. Without a slash, npos + 1 wraps to 0
    // and the whole path is used.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (!in) {
        problems.push_back(name + ": cannot be read; using the default ad settings");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseAdSettings(text.str(), name, problems);
}

}  // namespace tw::ads
