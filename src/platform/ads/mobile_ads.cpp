#include "platform/ads/mobile_ads.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/ads/house_network.h"
#include "platform/engine.h"

namespace tw::ads {

namespace {
// How long the loop waits for a worker that is late for its frame before calling the load
// failed. Only a stalled machine gets here: the worker reads two small files.
constexpr double kWorkerGraceSeconds = 10.0;
}  // namespace

// ---- ad objects ----

void AdObject::requestLoad(const std::string& adUnitId) {
    if (!sdk_) return;
    adUnitId_ = adUnitId;
    sdk_->load(*this);
}

void AdObject::requestShow() {
    if (sdk_) sdk_->show(*this);
}

void RewardBasedVideoAd::loadAd(const AdRequest&, const std::string& adUnitId) { requestLoad(adUnitId); }

InterstitialAd::InterstitialAd(MobileAds& sdk, std::string adUnitId) : AdObject(sdk, AdKind::Interstitial), unit_(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() { release(); }

void InterstitialAd::loadAd(const AdRequest&) { requestLoad(unit_); }

void AdObject::release() {
    if (sdk_) sdk_->forget(*this);
    sdk_ = nullptr;
    state_ = State::Empty;
}

// ---- the SDK ----

MobileAds::MobileAds(Engine& engine)
    : engine_(engine), rolls_(engine.config().seed ^ 0xad5eedULL) {
    std::vector<std::string> problems;
    settings_ = readAdSettings(engine.assets().path("settings.json"), problems);
    for (const std::string& p : problems) engine.log().warning(p);
    AdMode mode = AdMode::Settings;
    if (!parseAdMode(engine.config().adsMode, mode))
        engine.log().warning("ads: unknown mode '" + engine.config().adsMode + "'; using the settings");
    settings_ = applyMode(settings_, mode);
    rewarded_ = std::make_shared<RewardBasedVideoAd>(*this);
    pending_.reserve(16);
    due_.reserve(16);
    // The worker starts with the engine, as an ad SDK starts with the app: a level's first
    // request does not wait for a new thread.
    network_ = std::make_unique<HouseAdNetwork>(settings_, engine_.assets().path("ads/cards.json"), deliverer());
}

MobileAds::~MobileAds() {
    network_.reset();  // joins the worker before anything it could post to goes
    rewarded_->sdk_ = nullptr;
    for (auto& weak : interstitials_)
        if (auto i = weak.lock()) i->sdk_ = nullptr;
}

MobileAds& MobileAds::of(Engine& engine) {
    if (auto* m = engine.module<MobileAds>()) return *m;
    throw std::logic_error("the ads module is not built in");
}

void MobileAds::initialize(const std::string& applicationId) {
    if (applicationId == applicationId_) return;
    applicationId_ = applicationId;
    engine_.log().info("ads: initialised with application id " + applicationId);
}

std::shared_ptr<InterstitialAd> MobileAds::createInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<InterstitialAd>(*this, adUnitId);
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    interstitials_.push_back(ad);
    return ad;
}

void MobileAds::setNetwork(std::unique_ptr<AdNetwork> network) { network_ = std::move(network); }

AdNetwork::Deliver MobileAds::deliverer() {
    return [this](LoadResult r) {
        // A worker's only way in: the loop's event queue.
        engine_.queue().post([this, r = std::move(r)]() mutable { arrived(std::move(r)); });
    };
}

std::shared_ptr<AdObject> MobileAds::share(AdObject& ad) { return ad.shared_from_this(); }

double MobileAds::uniform() { return static_cast<double>(rolls_.next() >> 11) * 0x1.0p-53; }

void MobileAds::load(AdObject& ad) {
    const char* kind = kindName(ad.kind());
    if (ad.state_ == AdObject::State::Loading || ad.state_ == AdObject::State::Showing) return;
    if (ad.state_ == AdObject::State::Loaded) {
        // Already there: say so again, from the queue like every other answer.
        std::weak_ptr<AdObject> weak = share(ad);
        engine_.queue().post([weak] {
            if (auto a = weak.lock(); a && a->isLoaded()) a->loaded();
        });
        return;
    }
    LoadJob job;
    job.ticket = ++lastTicket_;
    job.kind = ad.kind();
    job.adUnitId = ad.adUnitId_;
    job.applicationId = applicationId_;
    job.language = engine_.localization().language();
    job.fillRoll = uniform();
    job.failureRoll = uniform();
    ad.state_ = AdObject::State::Loading;
    ad.ticket_ = job.ticket;
    pending_.push_back({job.ticket, share(ad), engine_.time().unscaledTime() + settings_.latencySeconds, std::nullopt});
    engine_.log().info(std::string("ads: requesting ") + kind + " ad for " + ad.adUnitId_);
    if (!network_) network_ = std::make_unique<HouseAdNetwork>(settings_, engine_.assets().path("ads/cards.json"), deliverer());
    network_->load(std::move(job));
}

void MobileAds::arrived(LoadResult result) {
    // Tickets are unique: the first match is the one (and `result` is gone after the move).
    for (Pending& p : pending_)
        if (p.ticket == result.ticket) {
            p.result = std::move(result);
            return;
        }
}

void MobileAds::beforeEvents() {
    // A result due this frame must be in the queue before it is drained, so the game hears
    // of it at the same frame on every run. The clock advances after the drain: look one
    // frame ahead.
    const double now = engine_.time().unscaledTime() + engine_.time().frameLength() + 1e-9;
    for (Pending& p : pending_)
        if (!p.result && p.due <= now && network_ && !network_->waitDelivered(p.ticket, kWorkerGraceSeconds)) {
            LoadResult late;
            late.ticket = p.ticket;
            late.message = "Timed out";
            p.result = std::move(late);
        }
}

void MobileAds::sceneLoaded(int) { settleAfterStarts_ = true; }

void MobileAds::afterUpdate() {
    // What a new scene asks for as its components start is fetched within that first frame,
    // which is the load's: with no core to spare, the worker runs now rather than inside a
    // frame of play that waits for its answer. The answers still reach the game at their due
    // frames.
    if (!settleAfterStarts_) return;
    settleAfterStarts_ = false;
    if (network_ && lastTicket_) network_->waitDelivered(lastTicket_, kWorkerGraceSeconds);
}

void MobileAds::deliverDue() {
    const double now = engine_.time().unscaledTime() + 1e-9;
    // Handlers may load again (a failed interstitial does not, a closed video does): take the
    // due ones out first, into a buffer kept between frames, so an answer allocates nothing.
    std::vector<Pending>& due = due_;
    due.clear();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->result && it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        auto ad = p.ad.lock();
        if (!ad || !ad->sdk_ || ad->ticket_ != p.ticket || ad->state_ != AdObject::State::Loading) continue;
        const char* kind = kindName(ad->kind());
        char line[160];
        if (p.result->ok) {
            ad->state_ = AdObject::State::Loaded;
            ad->creative_ = std::move(p.result->creative);
            std::snprintf(line, sizeof line, "ads: %s ad loaded (%s)", kind, ad->creative_.id.c_str());
            engine_.log().info(line);
            if (engine_.events().active()) engine_.events().emit("ad_loaded", {{"kind", kind}});
            ad->loaded();
        } else {
            ad->state_ = AdObject::State::Empty;
            std::snprintf(line, sizeof line, "ads: %s ad failed to load: %s", kind, p.result->message.c_str());
            engine_.log().info(line);
            if (engine_.events().active())
                engine_.events().emit("ad_failed", {{"kind", kind}, {"message", p.result->message}});
            ad->failedToLoad(p.result->message);
        }
    }
    due.clear();
}

void MobileAds::show(AdObject& ad) {
    const char* kind = kindName(ad.kind());
    if (!ad.isLoaded()) {
        engine_.log().info(std::string("ads: no ") + kind + " ad loaded to show");
        return;
    }
    if (showing_) {
        engine_.log().warning(std::string("ads: a ") + kind + " ad cannot show over the one on screen");
        return;
    }
    ad.state_ = AdObject::State::Showing;
    const double seconds =
        ad.kind() == AdKind::RewardedVideo ? settings_.rewardedVideoSeconds : settings_.interstitialSeconds;
    showing_.emplace(Showing{share(ad), AdCard(ad.kind(), ad.creative_, seconds)});
    // The game waits under the card: a ball does not roll into a pit while a video plays.
    engine_.time().setHeld(true);
    engine_.log().info(std::string("ads: showing ") + kind + " ad (" + ad.creative_.id + ")");
    engine_.events().emit("ad_show", {{"kind", kind}});
    std::weak_ptr<AdObject> weak = share(ad);
    engine_.queue().post([weak] {
        if (auto a = weak.lock(); a && a->isShowing()) {
            a->opening();
            if (a->isShowing()) a->started();
        }
    });
}

void MobileAds::closeCard() {
    if (showing_) finish(false);
}

void MobileAds::finish(bool watched) {
    Showing s = std::move(*showing_);
    showing_.reset();
    engine_.time().setHeld(false);
    auto ad = s.ad.lock();
    if (!ad || !ad->sdk_) return;
    ad->state_ = AdObject::State::Empty;
    const char* kind = kindName(ad->kind());
    if (watched && ad->kind() == AdKind::RewardedVideo) {
        engine_.log().info("ads: rewarded video watched to the end");
        engine_.events().emit("ad_rewarded");
        ad->rewarded(Reward{"house", 1.0});
    }
    engine_.log().info(std::string("ads: ") + kind + " ad closed" + (watched ? "" : " early"));
    engine_.events().emit("ad_closed", {{"kind", kind}});
    ad->closed();
}

void MobileAds::forget(AdObject& ad) {
    std::erase_if(pending_, [&](const Pending& p) {
        auto a = p.ad.lock();
        return !a || a.get() == &ad;
    });
    if (showing_) {
        auto a = showing_->ad.lock();
        // Released while on screen: the card goes with it, silently.
        if (!a || a.get() == &ad) {
            showing_.reset();
            engine_.time().setHeld(false);
        }
    }
}

void MobileAds::afterInput() {
    deliverDue();
    if (!showing_) return;
    Input& in = engine_.input();
    // The card is modal: its close button takes the press, nothing below sees the pointer or
    // the keys. The back key closes it early, as on a phone.
    const bool closePressed =
        (in.getMouseButtonDown(0) && showing_->card.closeButton(engine_.screenSize()).contains(in.mousePosition())) ||
        in.getKeyDown(Key::Back);
    in.consumeAll();
    if (closePressed) {
        finish(false);
        return;
    }
    if (showing_->card.advance(engine_.time().unscaledDeltaTime())) finish(true);
}

std::vector<UiDrawItem> MobileAds::overlay() const {
    return showing_ ? showing_->card.drawItems(engine_.screenSize()) : std::vector<UiDrawItem>{};
}

TW_ENGINE_MODULE(MobileAds, 190);

}  // namespace tw::ads
