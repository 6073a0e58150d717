#pragma once
// The advertising controllers as the level sees them (built in src/ads/). Where a scene
// carries none (a level started on its own), every call through these is passed over.
namespace tw {
class AudioSource;
class Engine;
}  // namespace tw

// The persistent rewarded-video controller (tag "videoReward"), which also plays the music.
class rewardVideoLink {
public:
    virtual ~rewardVideoLink() = default;
    // Re-finds the level after a scene load and requests a video.
    virtual void setRefs() = 0;
    // Shows a video if one is loaded.
    virtual void showAd() = 0;
    // The game's music source, if any.
    virtual tw::AudioSource* musicSource() = 0;
    // Pauses the music (the pause screen); never restarts it.
    virtual void pauseMusic() = 0;
    // Goes on from where the music paused.
    virtual void resumeMusic() = 0;
    // Flips the music on or off (muted, still playing); stores nothing.
    virtual void musicOnOff() = 0;

    // The controller's one instance, or nullptr.
    static rewardVideoLink* Instance(tw::Engine& engine);
};

// The level's interstitial controller, on the level controller's own object.
class interstitialLink {
public:
    virtual ~interstitialLink() = default;
    // Shows an interstitial if one is loaded.
    virtual void showAd() = 0;
    // Counts a won ending; every tenth shows an interstitial.
    virtual void endGame() = 0;
};
