#pragma once
// The advertising controllers the level talks to. They are built by the advertising
// subsystem; until one is present in a scene, every call through these is passed over.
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
