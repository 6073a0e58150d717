/*
 * Adds up the stored awards and shows the sum beside the possible maximum. The level controller's
 * nextLevel calls show when no further scene exists.
 */
#include "level/allLevelsDone.h"

#include "platform/engine.h"
#include "progress/keys.h"

void allLevelsDone::describe(tw::TypeBuilder<allLevelsDone>& t) {
    t.field("starsText", &allLevelsDone::starsText).call("show", &allLevelsDone::show);
}
TW_COMPONENT(allLevelsDone);

void allLevelsDone::show() {
    tw::Engine& e = engine();
    // Scene 0 is the menu, not a level: 13 scenes in the build list give 12 levels and a maximum
    // of 36 stars.
    const int levels = std::max(0, e.scenes().sceneCountInBuildSettings() - 1);
    int stars = 0;
    // Counted as the star recount counts awards: 0 to 3 stars, a damaged value none.
    for (int n = 1; n <= levels; ++n)
        if (const int award = e.prefs().getInt(keys::awardForLevel(n), -1); award >= 0 && award <= 3) stars += award;
    if (tw::Text* label = starsText.get()) label->setText(std::to_string(stars) + " / " + std::to_string(3 * levels));
    object().setActive(true);
    e.events().emit("all_levels_done", {{"stars", stars}, {"of", 3 * levels}});
}
