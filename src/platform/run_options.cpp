#include "platform/run_options.h"

#include "platform/prefs.h"

namespace tw {

const char* runUsage() {
    return "usage: tapworks [--headless] [--scene N] [--seconds S] [--seed N] [--prefs PATH]\n"
           "                [--script FILE] [--events] [--log PATH] [--assets DIR]\n"
           "                [--record FILE] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
           "                [--ads fill|nofill|fail|slow]\n"
           "       tapworks prefs dump [--prefs PATH]\n";
}

std::string resolvePrefsPath(const std::string& given) {
    return given.empty() ? PreferencesStore::defaultDirectory() + "/prefs.sqlite" : given;
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        try {
            if (a == "--headless") o.headless = true;
            else if (a == "--help" || a == "-h") o.help = true;
            else if (a == "--events") o.events = true;
            else if (a == "--fullscreen") o.fullscreen = true;
            else if (a == "--scene") { if (!value(v)) return false; o.scene = std::stoi(v); }
            else if (a == "--seconds") { if (!value(v)) return false; o.seconds = std::stod(v); }
            else if (a == "--seed") { if (!value(v)) return false; o.seed = std::stoull(v); }
            else if (a == "--prefs") { if (!value(o.prefsPath)) return false; }
            else if (a == "--script") { if (!value(o.scriptPath)) return false; }
            else if (a == "--record") { if (!value(o.recordPath)) return false; }
            else if (a == "--screenshot") { if (!value(o.screenshotPath)) return false; }
            else if (a == "--log") { if (!value(o.logPath)) return false; }
            else if (a == "--assets") { if (!value(o.assetDir)) return false; }
            else if (a == "--ads") {
                if (!value(o.ads)) return false;
                if (o.ads != "fill" && o.ads != "nofill" && o.ads != "fail" && o.ads != "slow") {
                    error = "--ads expects fill, nofill, fail or slow, got '" + o.ads + "'";
                    return false;
                }
            }
            else if (a == "--size") {
                if (!value(v)) return false;
                const auto x = v.find('x');
                if (x == std::string::npos) { error = "--size expects WxH"; return false; }
                o.width = std::stoi(v.substr(0, x));
                o.height = std::stoi(v.substr(x + 1));
                if (o.width < 64 || o.height < 64) { error = "--size is too small"; return false; }
            } else {
                error = "unknown option '" + a + "'";
                return false;
            }
        } catch (const std::exception&) {
            error = "bad value '" + v + "' for " + a;
            return false;
        }
    }
    return true;
}

}  // namespace tw
