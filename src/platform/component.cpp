/*
 * Passes a component's enable changes and routine requests on to the engine's world and routine
 * scheduler.
 */
#include "platform/component.h"

#include "platform/engine.h"

namespace tw {

void Component::setEnabled(bool on) {
    // Setting the value it already has ends here, so the world is told only of real changes.
    if (enabled_ == on) return;
    enabled_ = on;
    engine().world().enabledChanged(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine routine) {
    if (destroyed_ || !object_->activeInHierarchy()) {
        engine().log().warning("a routine cannot start on inactive object '" + object_->name() + "'");
        // The caller gets 0 in place of a scheduler id.
        return 0;
    }
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopAll(*this); }

}  // namespace tw
