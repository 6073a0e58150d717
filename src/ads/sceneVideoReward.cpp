/*
 * Requests a rewarded video when the scene starts, shows it on the button press and unlocks the
 * level's checkpoint restart when the reward event arrives. Both start and a close go through
 * createRewardAd, so the next video is requested as soon as one closes. showedIt_ ties a reward to
 * a show made here: the video object is shared, so its events also arrive when another controller
 * shows it.
 */
#include "ads/sceneVideoReward.h"

#include "level/levelManager.h"
#include "platform/engine.h"

void sceneVideoReward::describe(tw::TypeBuilder<sceneVideoReward>& t) {
    t.field("levelManagerRef", &sceneVideoReward::levelManagerRef)
        .field("debugText", &sceneVideoReward::debugText)
        .call("showAd", &sceneVideoReward::showAd);
}
TW_COMPONENT(sceneVideoReward);

void sceneVideoReward::label(std::string_view text) {
    // Built only for a label that exists: most scenes have none, and then it costs nothing.
    if (tw::Text* t = debugText.get()) t->setText(std::string(text));
}

void sceneVideoReward::start() { createRewardAd(); }

// The SDK owns the video, so it is not destroyed here: the handlers are taken back and the pointer
// dropped.
void sceneVideoReward::onDestroy() {
    subscriptions_.clear();
    rewardBasedVideo = nullptr;
}

void sceneVideoReward::createRewardAd() {
    auto* sdk = engine().module<tw::ads::MobileAds>();
    if (!sdk) return;
    sdk->initialize(sdk->settings().applicationId);
    rewardBasedVideo = &sdk->rewardBasedVideo();
    // Also reached after each close, when the handlers are still subscribed; a second set would
    // handle every event twice.
    if (subscriptions_.empty()) subscribeVideoHandlers(subscriptions_, *this, *rewardBasedVideo);
    rewardBasedVideo->loadAd(tw::ads::AdRequest{}, sdk->settings().rewardedVideoAdUnitId);
    startRoutine(costulForAd(5.f));
}

tw::Routine sceneVideoReward::costulForAd(float time) {
    co_await tw::waitSeconds(time);
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) label("Ad class ---- vidos loded!!!!!!!!!!!!");
    else label("Ad class ---- vidos NOT LOAD =((");
}

void sceneVideoReward::showAd() {
    engine().events().emit("ad_requested", {{"kind", "rewarded"}, {"reason", "button"}});
    UserOptToWatchAd();
}

void sceneVideoReward::UserOptToWatchAd() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        label("Ad class ---- vidos now SHOW");
        // Set before show, so an event raised from inside that call already finds it true.
        showedIt_ = true;
        rewardBasedVideo->show();
    } else {
        label("Ad class ---- vidos NOT LOAD =((");
    }
}

void sceneVideoReward::HandleRewardBasedVideoLoaded() { label("HandleRewardBasedVideoLoaded event received"); }

void sceneVideoReward::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    engine().log().info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void sceneVideoReward::HandleRewardBasedVideoOpened() { label("HandleRewardBasedVideoOpened event received"); }

void sceneVideoReward::HandleRewardBasedVideoStarted() { label("HandleRewardBasedVideoStarted event received"); }

void sceneVideoReward::HandleRewardBasedVideoClosed() {
    showedIt_ = false;
    engine().log().info("HandleRewardBasedVideoClosed event received");
    label("HandleRewardBasedVideoClosed");
    createRewardAd();
}

void sceneVideoReward::HandleRewardBasedVideoRewarded(const tw::ads::Reward&) {
    if (!showedIt_) return;
    // The handle is to the scene object, so the levelManager is looked up now; a dead object and a
    // missing component both drop the reward.
    tw::SceneObject* o = levelManagerRef.get();
    if (levelManager* lm = o ? o->getComponent<levelManager>() : nullptr) lm->setPosibleToGoCheckPoint();
    else engine().log().info("sceneVideoReward: no level to reward; reward dropped");
    label("setPosibleToGoCheckPoint  call");
}

void sceneVideoReward::HandleRewardBasedVideoLeftApplication() {
    label("HandleRewardBasedVideoLeftApplication event received");
}
