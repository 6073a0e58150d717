#include "platform/component.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/component_hooks.h"
#include "platform/engine.h"

namespace tw {

namespace {
// Far more than the component types the game has; a set is never given back. Types may be
// first used on different threads, so numbers are drawn atomically.
constexpr std::size_t kMaxHookSets = 1024;
HookSet gHookSets[kMaxHookSets] = {
    {Component::kEveryHook, &HookCalls<Component>::run<false>, &HookCalls<Component>::run<true>}};
std::atomic<std::size_t> gHookSetCount{1};
}  // namespace

std::uint16_t addHookSet(const HookSet& set) {
    const std::size_t id = gHookSetCount.fetch_add(1);
    if (id >= kMaxHookSets) {
        std::fprintf(stderr, "tapworks: more than %zu component types\n", kMaxHookSets);
        std::abort();
    }
    gHookSets[id] = set;
    return static_cast<std::uint16_t>(id);
}

const HookSet& hookSet(std::uint16_t id) { return gHookSets[id]; }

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
