#pragma once
// Plays its clip as a one-shot sound effect (Mixer::playClip) whenever its object becomes
// active: a screen's sting that must ring out although the screen silences the listener
// right after showing itself. With a delay it waits that long in unscaled time first (a
// frozen game still counts its stars), and only while it stays active. Its clip is read with
// the scene or template that holds it, so the frame that plays it reads no file.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/component.h"
#include "platform/registry.h"

namespace tw {

class OneShotSound : public Component {
public:
    AudioClipRef clip;
    float volume = 1.f;
    float delay = 0.f;  // seconds after activation

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<OneShotSound>& t);

private:
    void play();
    bool pending_ = false;
    float waited_ = 0.f;
};

}  // namespace tw
