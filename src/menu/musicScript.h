#pragma once
// The settings screen's music on/off button. The music itself is the persistent music
// player's; this button stores the choice and shows it.
#include "platform/registry.h"
#include "platform/ui/ui_types.h"

class musicScript : public tw::Component {
public:
    tw::Sprite onSprite;
    tw::Sprite offSprite;

    void start() override;
    // Bound to the music button.
    void changeState();

    static void describe(tw::TypeBuilder<musicScript>& t);

private:
    void show(const tw::Sprite& s);
    // Asks the music player to flip the music; false when there is none.
    bool flipMusic();
};
