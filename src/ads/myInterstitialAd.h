#pragma once
// The level's interstitial, on "Main Camera" beside the level controller: shown after every
// tenth counted win ("lvlWins"), on the controller's 11th restart and for the locked
// checkpoint. Any closed interstitial unlocks the checkpoint restart of the level.
#include <memory>

#include "ads/ad_subscriptions.h"
#include "level/ad_links.h"
#include "platform/ads/mobile_ads.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class levelManager;

class myInterstitialAd : public tw::Component, public interstitialLink {
public:
    std::shared_ptr<tw::ads::InterstitialAd> interstitial;
    tw::Handle<tw::Text> debugText;
    static constexpr int winCountToShow = 10;
    bool onceDoing = true;
    tw::Handle<levelManager> levelManagerRef;

    void start() override;
    void onDestroy() override;

    // Counts this level's win once in "lvlWins" (saved); every tenth shows an interstitial.
    void endGame() override;
    // Shows the interstitial if one is loaded.
    void showAd() override;

    // The interstitial loaded: shown on the debug label.
    void HandleOnAdLoaded();
    // It failed to load: shown on the label; the next level load or close asks again.
    void HandleOnAdFailedToLoad(const std::string& message);
    // It opened: shown on the label.
    void HandleOnAdOpened();
    // It closed: the checkpoint restart unlocks and a fresh interstitial is requested.
    void HandleOnAdClosed();
    // The player left the game through it: shown on the label.
    void HandleOnAdLeavingApplication();

    // The win counter's next value and whether a show is due, from the stored value.
    // A value that is not a count (negative) starts the count again.
    struct Count {
        int stored;
        bool due;
    };
    static Count countWin(int stored);

    static void describe(tw::TypeBuilder<myInterstitialAd>& t);

private:
    void RequestInterstitial();
    void releaseInterstitial();
    tw::Routine costulForAd(float time);
    void label(std::string_view text);

    adSubscriptions subscriptions_;
};
