#pragma once
// What an ad network backend does for the SDK layer: fetch one ad for a request, away from
// the game loop. A vendor SDK would plug in here; the shipped backend is HouseAdNetwork.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tw::ads {

enum class AdKind { RewardedVideo, Interstitial };
// "rewarded" or "interstitial", as --events spells them.
const char* kindName(AdKind kind);

// A full-screen card: what the presentation draws.
struct AdCreative {
    std::string id;
    std::string title;
    std::string body;
    std::string picture;  // sprite name
    std::array<float, 4> background{0.2f, 0.3f, 0.5f, 1.f};
};

struct LoadJob {
    std::uint64_t ticket = 0;
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    std::string applicationId;
    std::string language;  // the game's display language when the request was made
    // Uniform draws in [0, 1) made on the loop, so the outcome replays with the seed.
    double fillRoll = 0.0;
    double failureRoll = 0.0;
};

struct LoadResult {
    std::uint64_t ticket = 0;
    bool ok = false;
    AdCreative creative;
    std::string message;  // why it failed
    std::string warning;  // something the log should hear about, on success too
};

class AdNetwork {
public:
    // Called from the network's own thread; must be safe to call from any thread.
    using Deliver = std::function<void(LoadResult)>;
    virtual ~AdNetwork() = default;
    // Starts fetching; the result reaches `deliver` exactly once. Tickets grow with each call.
    virtual void load(LoadJob job) = 0;
    // Blocks until the result of `ticket` has been handed to `deliver` (or `seconds` of
    // wall time passed); true when it has. Lets the loop keep results on exact frames.
    virtual bool waitDelivered(std::uint64_t ticket, double seconds) = 0;
};

}  // namespace tw::ads
