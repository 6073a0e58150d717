#pragma once
// One level button of the level select: its number, the stars of the best award, and a tap
// that loads the level. A locked level's button is faint and does nothing.
#include <string>

#include "platform/registry.h"
#include "progress/keys.h"

class goToLevel : public tw::Component {
public:
    int thisLevel = 0;  // level number, also the build index of its scene
    tw::Handle<tw::SceneObject> starsTemplate_0;
    tw::Handle<tw::SceneObject> starsTemplate_1;
    tw::Handle<tw::SceneObject> starsTemplate_2;
    tw::Handle<tw::SceneObject> starsTemplate_3;
    bool isAvailabel = false;
    // Shown only while the level is locked (a padlock over the faint button); optional.
    tw::Handle<tw::SceneObject> lockedMark;

    static inline const std::string& lvlKey = keys::lvlNumberPrefix;
    // The unlock key's prefix ("lvl_number_").
    static const std::string& getLvlKey() { return lvlKey; }

    void awake() override;
    void start() override;
    // Bound to the button: loads the level if it is unlocked.
    void goToThisLevel();

    static void describe(tw::TypeBuilder<goToLevel>& t);
};
