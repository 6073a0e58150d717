#pragma once
// The older per-scene rewarded-video controller: the same flow as the persistent one, with
// an on-screen debug label, living and dying with its scene; its reward unlocks the
// checkpoint restart. A scene that carries it calls showAd from a button.
#include "ads/ad_subscriptions.h"
#include "platform/ads/mobile_ads.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class sceneVideoReward : public tw::Component {
public:
    tw::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    tw::Handle<tw::SceneObject> levelManagerRef;
    tw::Handle<tw::Text> debugText;

    void start() override;
    void onDestroy() override;
    // The scene's button: shows the video if one is loaded.
    void showAd();

    // The video loaded: shown on the debug label.
    void HandleRewardBasedVideoLoaded();
    // It failed to load: logged.
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    // It opened: shown on the label.
    void HandleRewardBasedVideoOpened();
    // It started: shown on the label.
    void HandleRewardBasedVideoStarted();
    // It closed: a fresh video is requested.
    void HandleRewardBasedVideoClosed();
    // Watched to the end after this object showed it: the level's checkpoint restart unlocks.
    void HandleRewardBasedVideoRewarded(const tw::ads::Reward& reward);
    // The player left the game through it.
    void HandleRewardBasedVideoLeftApplication();

    static void describe(tw::TypeBuilder<sceneVideoReward>& t);

private:
    void createRewardAd();
    void UserOptToWatchAd();
    tw::Routine costulForAd(float time);
    void label(std::string_view text);

    adSubscriptions subscriptions_;
    // The shared video also serves the persistent controller: reward only what we showed.
    bool showedIt_ = false;
};
