#pragma once
// Menu start-up: prepares the store on the first launch, fixes the frame rate, and starts
// the highest unlocked level from the play button.
#include <string>

#include "platform/registry.h"
#include "progress/keys.h"

class App_Init : public tw::Component {
public:
    static inline const std::string& playCountKey = keys::playCount;
    static inline const std::string& availableLevelKey = keys::availableLevel;

    tw::Handle<tw::SceneObject> mainMenuCanvas;

    void awake() override;
    // Play button: loads the highest unlocked level, clamped to the build list.
    void playAvailabelLevel();
    // Bound in the scene; does nothing.
    void playCurrentLevel() {}

    static void describe(tw::TypeBuilder<App_Init>& t);
};
