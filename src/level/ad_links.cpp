/*
 * Searches the roots of the kept scene for a tagged object that carries the controller; callers
 * test the result for nullptr before use.
 */
#include "level/ad_links.h"

#include "platform/engine.h"

rewardVideoLink* rewardVideoLink::Instance(tw::Engine& engine) {
    for (tw::SceneObject* o : engine.world().roots(tw::kKeptScene))
        if (o->compareTag("videoReward"))
            if (auto* link = o->getComponent<rewardVideoLink>()) return link;
    return nullptr;
}
