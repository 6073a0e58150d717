#include "ads/myInterstitialAd.h"

#include "level/levelManager.h"
#include "platform/engine.h"
#include "progress/keys.h"

void myInterstitialAd::describe(tw::TypeBuilder<myInterstitialAd>& t) {
    t.field("debugText", &myInterstitialAd::debugText)
        .field("levelManagerRef", &myInterstitialAd::levelManagerRef)
        .call("showAd", &myInterstitialAd::showAd);
}
TW_COMPONENT(myInterstitialAd);

namespace {
constexpr int kNeverCounted = -77;
}

void myInterstitialAd::label(std::string_view text) {
    // Built only for a label that exists: most scenes have none, and then it costs nothing.
    if (tw::Text* t = debugText.get()) t->setText(std::string(text));
}

void myInterstitialAd::start() {
    auto* sdk = engine().module<tw::ads::MobileAds>();
    if (!levelManagerRef) levelManagerRef = tw::Handle<levelManager>(getComponent<levelManager>());
    if (sdk) sdk->initialize(sdk->settings().applicationId);
    RequestInterstitial();
    engine().log().info("myInterstitialAd: interstitial requested for level " +
                        std::to_string(engine().scenes().activeSceneIndex()));
    onceDoing = true;
    startRoutine(costulForAd(1.f));
}

void myInterstitialAd::onDestroy() { releaseInterstitial(); }

void myInterstitialAd::releaseInterstitial() {
    subscriptions_.clear();
    if (interstitial) interstitial->destroy();
    interstitial.reset();
}

void myInterstitialAd::RequestInterstitial() {
    auto* sdk = engine().module<tw::ads::MobileAds>();
    if (!sdk) return;
    // The one shown (or never loaded) goes; a fresh one loads for the next show.
    releaseInterstitial();
    interstitial = sdk->createInterstitial(sdk->settings().interstitialAdUnitId);
    tw::ads::InterstitialAd& ad = *interstitial;
    using S = myInterstitialAd;
    subscriptions_.add(*this, ad.onAdLoaded, &S::HandleOnAdLoaded);
    subscriptions_.add(*this, ad.onAdFailedToLoad, &S::HandleOnAdFailedToLoad);
    subscriptions_.add(*this, ad.onAdOpening, &S::HandleOnAdOpened);
    subscriptions_.add(*this, ad.onAdClosed, &S::HandleOnAdClosed);
    subscriptions_.add(*this, ad.onAdLeavingApplication, &S::HandleOnAdLeavingApplication);
    ad.loadAd(tw::ads::AdRequest{});
}

myInterstitialAd::Count myInterstitialAd::countWin(int stored) {
    // Negative values other than the sentinel are damage, and read as it; counting from a
    // stored 9 or more is a show due now, without the +1 that would overflow at INT_MAX.
    if (stored < 0) return {1, false};
    if (stored >= winCountToShow - 1) return {0, true};
    return {stored + 1, false};
}

void myInterstitialAd::endGame() {
    if (!onceDoing) return;
    onceDoing = false;
    tw::PreferencesStore& prefs = engine().prefs();
    const int before = prefs.getInt(keys::lvlWins, kNeverCounted);
    engine().log().info("_____________lvlWin begins = " + std::to_string(before));
    const Count c = countWin(before);
    prefs.setInt(keys::lvlWins, c.stored);
    prefs.save();
    engine().log().info("_____________lvlWins end = " + std::to_string(prefs.getInt(keys::lvlWins, kNeverCounted)));
    const bool loaded = interstitial && interstitial->isLoaded();
    if (!c.due) return;
    // A due show with nothing loaded is lost: the count starts again from 0.
    engine().events().emit("ad_requested", {{"kind", "interstitial"}, {"reason", "win"}});
    if (loaded) interstitial->show();
}

void myInterstitialAd::showAd() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

tw::Routine myInterstitialAd::costulForAd(float time) {
    co_await tw::waitSeconds(time);
    label(interstitial && interstitial->isLoaded() ? "InterstitialAd loded  =))" : "InterstitialAdNOT LOAD =((");
}

void myInterstitialAd::HandleOnAdLoaded() { label("HandleAdLoaded event received"); }

void myInterstitialAd::HandleOnAdFailedToLoad(const std::string& message) {
    // No retry: the next interstitial comes with the next level load or after a close.
    if (debugText) label("HandleFailedToReceiveAd event received with message: " + message);
}

void myInterstitialAd::HandleOnAdOpened() { label("HandleAdOpened event received"); }

void myInterstitialAd::HandleOnAdClosed() {
    if (levelManager* lm = levelManagerRef.get()) lm->setPosibleToGoCheckPoint();
    RequestInterstitial();
    startRoutine(costulForAd(0.f));
    label("HandleAdClosed event received");
}

void myInterstitialAd::HandleOnAdLeavingApplication() { label("HandleAdLeavingApplication event received"); }
