/*
 * Turns command-line words into a RunOptions, walking them once from left to right. An option that
 * takes a value consumes the next word as well, and the first bad one ends the parse with a
 * message in `error`. Options before it have already been written by then, so the result is
 * complete only when parseRunOptions() returns true. A repeated option overwrites the earlier
 * value.
 */
#include "platform/run_options.h"

#include <limits>

#include "platform/number_text.h"
#include "platform/prefs.h"

namespace tw {

const char* runUsage() {
    return "usage: tapworks [--headless] [--scene N] [--seconds S] [--seed N] [--prefs PATH]\n"
           "                [--script FILE] [--events] [--log PATH] [--assets DIR] [--build-list FILE]\n"
           "                [--record FILE] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
           "                [--ads fill|nofill|fail|slow]\n"
           "       tapworks prefs dump [--prefs PATH]\n";
}

std::string resolvePrefsPath(const std::string& given) {
    // A given path is used exactly as it stands; the default directory and file name come in only
    // when it is empty.
    return given.empty() ? PreferencesStore::defaultDirectory() + "/prefs.sqlite" : given;
}

namespace {
constexpr int kMaxWindowSide = 16384;

// Accepts 0 to 16384 and leaves `out` alone on failure. The lower limit of a window side is
// checked by the caller, which gives it a message of its own.
bool parseSide(std::string_view text, int& out) {
    std::int64_t v = 0;
    if (!parseInteger(text, v) || v < 0 || v > kMaxWindowSide) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word whatever it looks like, so "--script --headless" reads "--headless"
        // as the path. Advancing `i` here keeps the loop from treating the value as an option; `a`
        // still refers to the option itself, so messages name the right word.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Returns false so that a caller can report and leave in one statement.
        auto bad = [&](const std::string& v, const std::string& expected) {
            error = "bad value '" + v + "' for " + a + ": expected " + expected;
            return false;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--events") o.events = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--scene") {
            if (!value(v)) return false;
            std::int64_t n = 0;
            // The upper bound keeps the narrowing to int below from changing the number.
            if (!parseInteger(v, n) || n < 0 || n > std::numeric_limits<int>::max())
                return bad(v, "a build index: 0 for the menu, N for level N");
            o.scene = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            // Negative values are refused, so the default of -1 still tells that no duration was
            // given.
            if (!parseDecimal(v, s) || s < 0 || s > kMaxRunSeconds)
                return bad(v, "seconds of game time from 0 to " + std::to_string(static_cast<int>(kMaxRunSeconds)));
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseUnsigned(v, o.seed)) return bad(v, "a whole number from 0 to 18446744073709551615");
        }
        else if (a == "--prefs") {
            if (!value(o.prefsPath)) return false;
            // An empty path would be read by resolvePrefsPath() as a request for the default
            // store.
            if (o.prefsPath.empty()) { error = "--prefs needs a file path (leave it out for the default store)"; return false; }
        }
        else if (a == "--script") { if (!value(o.scriptPath)) return false; }
        else if (a == "--record") { if (!value(o.recordPath)) return false; }
        else if (a == "--screenshot") { if (!value(o.screenshotPath)) return false; }
        else if (a == "--log") { if (!value(o.logPath)) return false; }
        else if (a == "--assets") { if (!value(o.assetDir)) return false; }
        else if (a == "--build-list") { if (!value(o.buildList)) return false; }
        else if (a == "--ads") {
            if (!value(o.ads)) return false;
            if (o.ads != "fill" && o.ads != "nofill" && o.ads != "fail" && o.ads != "slow") {
                error = "--ads expects fill, nofill, fail or slow, got '" + o.ads + "'";
                return false;
            }
        }
        else if (a == "--size") {
            if (!value(v)) return false;
            // For "1280x720" the split is at index 4, giving "1280" and "720". The missing 'x' is
            // tested first, before its position is used to cut the text.
            const auto x = v.find('x');
            const std::string_view sv(v);
            if (x == std::string::npos || !parseSide(sv.substr(0, x), o.width) || !parseSide(sv.substr(x + 1), o.height))
                return bad(v, "WxH in pixels, each from 64 to " + std::to_string(kMaxWindowSide));
            // Reached only with two numbers in range at the top: "40x720" parses above and is
            // turned down here.
            if (o.width < 64 || o.height < 64) { error = "--size is too small"; return false; }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace tw
