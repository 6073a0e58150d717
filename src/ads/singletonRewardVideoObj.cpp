#include "ads/singletonRewardVideoObj.h"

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
        startTrackOnce(*music);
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

void singletonRewardVideoObj::setRefs() {
    engine().world().dontDestroyOnLoad(object());
    levelManagerRef = tw::Handle<tw::SceneObject>(engine().world().find("Main Camera"));
}

void singletonRewardVideoObj::showAd() {}
