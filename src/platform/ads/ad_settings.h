#pragma once
// Advertising settings, the "ads" object of assets/settings.json: the public ad ids, the
// house network's behaviour and how long each kind of ad runs. Every field has a default;
// a bad or unknown field is reported by name and its default kept.
#include <string>
#include <vector>

namespace tw::ads {

struct AdSettings {
    std::string applicationId = "tapworks-house~app";
    std::string rewardedVideoAdUnitId = "tapworks-house/rewarded-video";
    std::string interstitialAdUnitId = "tapworks-house/interstitial";
    // House network.
    double latencySeconds = 0.5;      // request to loaded, in game frames' unscaled time
    double slowLatencySeconds = 6.0;  // the latency in --ads slow
    double fillRate = 1.0;            // share of requests that get a card
    double failureRate = 0.0;         // share of requests that fail outright
    // Presentation, unscaled seconds.
    double interstitialSeconds = 5.0;
    double rewardedVideoSeconds = 15.0;
};

// How the house network behaves this run: from the settings, or forced by --ads.
enum class AdMode { Settings, Fill, NoFill, Fail, Slow };
// "fill", "nofill", "fail", "slow" (and "" for Settings); false for anything else.
bool parseAdMode(const std::string& text, AdMode& out);
// The settings with --ads applied.
AdSettings applyMode(AdSettings settings, AdMode mode);

// Reads the "ads" object of a settings file's text. `file` names it in the problems, each
// one line like "settings.json: ads.fillRate: expected a number from 0 to 1, got "x"".
AdSettings parseAdSettings(const std::string& text, const std::string& file, std::vector<std::string>& problems);
// Reads the file; a missing file gives the defaults and one problem line.
AdSettings readAdSettings(const std::string& path, std::vector<std::string>& problems);

}  // namespace tw::ads
