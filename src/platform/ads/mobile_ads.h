#pragma once
// The advertising SDK as the game sees it: initialise with an application id, the shared
// rewarded-video object, interstitial objects by ad unit id, load / isLoaded / show, and
// the events of each. The backend behind it is an AdNetwork (the house network unless one
// is set); nothing above platform/ knows which.
//
// Threads: loads run on the network's one worker thread; every result comes back through
// the engine's event queue, and every event is raised on the game loop, in the ads module's
// input step (loads, the card's end) or from the queue (opening, started). A load's result
// reaches the game at the frame its latency ends, whatever the machine's speed, so a run
// replays exactly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_card.h"
#include "platform/ads/ad_event.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_settings.h"
#include "platform/engine_module.h"
#include "platform/random.h"

namespace tw {
class Engine;
}

namespace tw::ads {

// An empty request: no keywords, test devices or extras.
struct AdRequest {};

struct Reward {
    std::string type;
    double amount = 0.0;
};

class MobileAds;

// What both kinds share: the load and show state.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isLoading() const { return state_ == State::Loading; }
    bool isShowing() const { return state_ == State::Showing; }

protected:
    AdObject(MobileAds& sdk, AdKind kind) : sdk_(&sdk), kind_(kind) {}
    void requestLoad(const std::string& adUnitId);
    void requestShow();
    // Leaves the SDK: no pending load, no card, no more events.
    void release();
    // Raised by the SDK; each kind maps them to its own events.
    virtual void loaded() = 0;
    virtual void failedToLoad(const std::string& message) = 0;
    virtual void opening() = 0;
    virtual void started() {}
    virtual void rewarded(const Reward&) {}
    virtual void closed() = 0;

private:
    friend class MobileAds;
    enum class State { Empty, Loading, Loaded, Showing };
    MobileAds* sdk_;  // cleared when the SDK goes first
    AdKind kind_;
    std::string adUnitId_;
    State state_ = State::Empty;
    std::uint64_t ticket_ = 0;
    AdCreative creative_;
};

// The one rewarded-video object of the program; the SDK owns it and it outlives scenes.
class RewardBasedVideoAd : public AdObject {
public:
    explicit RewardBasedVideoAd(MobileAds& sdk) : AdObject(sdk, AdKind::RewardedVideo) {}
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;  // the network's message
    AdEvent<> onAdOpening;
    AdEvent<> onAdStarted;
    AdEvent<const Reward&> onAdRewarded;  // watched to the end
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    // Asks for a video; while one is loading or loaded this changes nothing (a loaded one
    // answers with onAdLoaded again).
    void loadAd(const AdRequest& request, const std::string& adUnitId);
    // Shows the loaded video; nothing when none is loaded.
    void show() { requestShow(); }

private:
    void loaded() override { onAdLoaded.raise(); }
    void failedToLoad(const std::string& m) override { onAdFailedToLoad.raise(m); }
    void opening() override { onAdOpening.raise(); }
    void started() override { onAdStarted.raise(); }
    void rewarded(const Reward& r) override { onAdRewarded.raise(r); }
    void closed() override { onAdClosed.raise(); }
};

// An interstitial, made for one ad unit id; used for one show and then replaced.
class InterstitialAd : public AdObject {
public:
    InterstitialAd(MobileAds& sdk, std::string adUnitId);
    ~InterstitialAd() override;
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    void loadAd(const AdRequest& request);
    void show() { requestShow(); }
    // Releases it: a pending load is forgotten, a card it shows goes away, no more events.
    void destroy() { release(); }

private:
    void loaded() override { onAdLoaded.raise(); }
    void failedToLoad(const std::string& m) override { onAdFailedToLoad.raise(m); }
    void opening() override { onAdOpening.raise(); }
    void closed() override { onAdClosed.raise(); }
    std::string unit_;
};

class MobileAds : public EngineModule {
public:
    explicit MobileAds(Engine& engine);
    ~MobileAds() override;

    // The SDK of `engine` (throws std::logic_error when the module is not built in).
    static MobileAds& of(Engine& engine);

    // Loads fail until the SDK has been initialised with the application id.
    void initialize(const std::string& applicationId);
    const std::string& applicationId() const { return applicationId_; }
    RewardBasedVideoAd& rewardBasedVideo() { return *rewarded_; }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId);

    // Settings with --ads applied: the ad ids for the game, the network's behaviour.
    const AdSettings& settings() const { return settings_; }
    // A vendor backend in place of the house network (before the first load).
    void setNetwork(std::unique_ptr<AdNetwork> network);
    // Where a backend hands its results, from any thread: the loop's event queue.
    AdNetwork::Deliver deliverer();

    // The card on screen, if any.
    const AdCard* card() const { return showing_ ? &showing_->card : nullptr; }
    // Closes the card as its close button does (no reward for an unfinished video).
    void closeCard();
    // What the windowed renderer draws over the game.
    std::vector<UiDrawItem> overlay() const;

    void beforeEvents() override;
    void afterInput() override;
    void sceneLoaded(int scene) override;
    void afterUpdate() override;

private:
    friend class AdObject;
    friend class InterstitialAd;
    struct Pending {
        std::uint64_t ticket;
        std::weak_ptr<AdObject> ad;
        double due;  // unscaled game time
        std::optional<LoadResult> result;
    };
    struct Showing {
        std::weak_ptr<AdObject> ad;
        AdCard card;
    };

    std::shared_ptr<AdObject> share(AdObject& ad);
    void load(AdObject& ad);
    void show(AdObject& ad);
    void forget(AdObject& ad);
    void arrived(LoadResult result);
    void deliverDue();
    void finish(bool watched);
    double uniform();

    Engine& engine_;
    AdSettings settings_;
    std::string applicationId_;
    std::unique_ptr<AdNetwork> network_;
    std::shared_ptr<RewardBasedVideoAd> rewarded_;
    std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
    std::vector<Pending> pending_;
    std::vector<Pending> due_;  // deliverDue's buffer
    std::optional<Showing> showing_;
    std::uint64_t lastTicket_ = 0;
    bool settleAfterStarts_ = false;  // a scene was loaded this frame
    Random rolls_;
};

}  // namespace tw::ads
