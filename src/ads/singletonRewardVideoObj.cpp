#include "ads/singletonRewardVideoObj.h"

#include "level/levelManager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "progress/GM.h"
#include "progress/keys.h"

void singletonRewardVideoObj::describe(tw::TypeBuilder<singletonRewardVideoObj>& t) {
    t.field("levelManagerRef", &singletonRewardVideoObj::levelManagerRef)
        .field("debugText", &singletonRewardVideoObj::debugText)
        .call("showAd", &singletonRewardVideoObj::showAd)
        .call("musicOnOff", &singletonRewardVideoObj::musicOnOff);
}
TW_COMPONENT(singletonRewardVideoObj);

singletonRewardVideoObj* singletonRewardVideoObj::Instance(tw::Engine& engine) {
    // Only a claimed instance is kept across loads; a copy the menu brings again never is.
    for (tw::SceneObject* o : engine.world().roots(tw::kKeptScene))
        if (o->compareTag("videoReward"))
            if (auto* c = o->getComponent<singletonRewardVideoObj>()) return c;
    return nullptr;
}

void singletonRewardVideoObj::awake() { startRoutine(playOrNotPlay(0.7f)); }

void singletonRewardVideoObj::start() {
    tw::World& world = engine().world();
    if (Instance(engine()) == nullptr) {
        world.dontDestroyOnLoad(object());
        return;
    }
    // The menu was loaded again: the first instance keeps the music; this copy goes, and
    // its pending playOrNotPlay with it.
    world.destroy(object());
}

tw::Routine singletonRewardVideoObj::playOrNotPlay(float time) {
    co_await tw::waitSeconds(time);
    tw::AudioSource* music = musicSource();
    const bool on = engine().prefs().getString(keys::music, "on") == "on";
    GM::of(engine()).playMusic = on;
    if (!music) co_return;
    music->mute = !on;
    startTrackOnce(*music);
}

void singletonRewardVideoObj::musicOnOff() {
    bool& playMusic = GM::of(engine()).playMusic;
    playMusic = !playMusic;
    if (tw::AudioSource* music = musicSource()) {
        music->mute = !playMusic;
        // The switch plays the track again from its start; a scene change or a pause never does.
        music->play();
    }
}

void singletonRewardVideoObj::startTrackOnce(tw::AudioSource& music) {
    // Muting is how the music is switched off; a running track is never started over.
    if (!music.isPlaying() && !music.isPaused()) music.play();
}

tw::AudioSource* singletonRewardVideoObj::musicSource() { return getComponent<tw::AudioSource>(); }

void singletonRewardVideoObj::pauseMusic() {
    if (tw::AudioSource* music = musicSource()) music->pause();
}

void singletonRewardVideoObj::resumeMusic() {
    if (tw::AudioSource* music = musicSource()) music->unPause();
}

void singletonRewardVideoObj::onDestroy() { subscriptions_.clear(); }

void singletonRewardVideoObj::setRefs() {
    engine().world().dontDestroyOnLoad(object());
    levelManagerRef = tw::Handle<tw::SceneObject>(engine().world().find("Main Camera"));
    createRewardAd();
}

void singletonRewardVideoObj::createRewardAd() {
    auto* sdk = engine().module<tw::ads::MobileAds>();
    if (!sdk) return;
    sdk->initialize(sdk->settings().applicationId);
    rewardBasedVideo = &sdk->rewardBasedVideo();
    // createRewardAd runs on every level load and after every close; the handlers are
    // subscribed the first time only, so each event reaches each of them once.
    if (subscriptions_.empty()) subscribeVideoHandlers(subscriptions_, *this, *rewardBasedVideo);
    RequestRewardBasedVideo();
}

void singletonRewardVideoObj::RequestRewardBasedVideo() {
    auto* sdk = engine().module<tw::ads::MobileAds>();
    if (sdk && rewardBasedVideo) rewardBasedVideo->loadAd(tw::ads::AdRequest{}, sdk->settings().rewardedVideoAdUnitId);
}

void singletonRewardVideoObj::showAd() { UserOptToWatchAd(); }

void singletonRewardVideoObj::UserOptToWatchAd() {
    if (!rewardBasedVideo || !rewardBasedVideo->isLoaded()) return;
    tw::SceneObject* level = levelManagerRef.get();
    rewardFor_ = tw::Handle<levelManager>(level ? level->getComponent<levelManager>() : nullptr);
    rewardBasedVideo->show();
}

void singletonRewardVideoObj::HandleRewardBasedVideoRewarded(const tw::ads::Reward&) {
    // Only the level that showed the video is rewarded: not one loaded since, not the menu.
    tw::SceneObject* current = levelManagerRef.get();
    levelManager* target = rewardFor_.get();
    rewardFor_.reset();
    if (!target || !current || current->getComponent<levelManager>() != target) {
        engine().log().info("HandleRewardBasedVideoRewarded: the level that showed the video is gone; reward dropped");
        return;
    }
    target->setExtraReward();
    target->setPossibleToSkipLevel();
}

void singletonRewardVideoObj::HandleRewardBasedVideoClosed() {
    engine().log().info("HandleRewardBasedVideoClosed event received");
    createRewardAd();
}
