#pragma once
// The persistent rewarded-video controller: one object from the menu on (tag "videoReward",
// kept across scene loads) that carries the game's only music source, requests a video on
// every level load and hands a watched video's reward to the level that asked for it.
//
// Music API (menu toggle, level pause/resume):
//   musicOnOff()   flips the engine's GM playMusic flag and mutes or unmutes; the track keeps playing
//   pauseMusic()   pauses the track where it is
//   resumeMusic()  goes on from the pause; never restarts, never starts a track not yet due
//   musicSource()  the AudioSource itself (nullptr if the object has none)
#include "ads/ad_subscriptions.h"
#include "level/ad_links.h"
#include "platform/ads/mobile_ads.h"
#include "platform/registry.h"

namespace tw {
class AudioSource;
}
class levelManager;

class singletonRewardVideoObj : public tw::Component, public rewardVideoLink {
public:
    // The SDK's shared rewarded-video object (the SDK owns it).
    tw::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    // The object carrying the current level's levelManager ("Main Camera"), renewed by setRefs.
    tw::Handle<tw::SceneObject> levelManagerRef;
    // Set in the scene; this class never reads it.
    tw::Handle<tw::SceneObject> debugText;

    // The one live instance in `engine`, or nullptr.
    static singletonRewardVideoObj* Instance(tw::Engine& engine);

    void awake() override;
    void start() override;
    void onDestroy() override;

    // rewardVideoLink, as described there (level/ad_links.h).
    void setRefs() override;
    void showAd() override;
    void musicOnOff() override;
    tw::AudioSource* musicSource() override;
    void pauseMusic() override;
    void resumeMusic() override;

    // The SDK's video events. Closed requests the next video; rewarded grants the extra
    // reward and the skip to the level that showed it, if it is still the one loaded.
    void HandleRewardBasedVideoLoaded() {}
    void HandleRewardBasedVideoFailedToLoad(const std::string&) {}  // no retry until the next createRewardAd
    void HandleRewardBasedVideoOpened() {}
    void HandleRewardBasedVideoStarted() {}
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const tw::ads::Reward& reward);
    void HandleRewardBasedVideoLeftApplication() {}

    static void describe(tw::TypeBuilder<singletonRewardVideoObj>& t);

private:
    tw::Routine playOrNotPlay(float time);
    // Starts the track unless it is already running (playing or paused).
    void startTrackOnce(tw::AudioSource& music);
    void createRewardAd();
    void RequestRewardBasedVideo();
    void UserOptToWatchAd();

    // One subscription per handler for the life of this instance.
    adSubscriptions subscriptions_;
    // The level whose button showed the video on screen: only it gets the reward.
    tw::Handle<levelManager> rewardFor_;
};
