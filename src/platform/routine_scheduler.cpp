/*
 * Runs routines to their next wait and frees their frames once they finish, fail, are stopped or
 * lose their owner. A wait only writes a due time and an earliest frame into the promise, which
 * the per-frame pass compares with the clock. Ended entries are emptied in place and swept out
 * after that pass, so stopping a routine does not shift the list under a running loop.
 */
#include "platform/routine_scheduler.h"

#include <algorithm>
#include <stdexcept>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tw {

void scheduleWait(Routine::Handle h, double seconds) {
    auto& p = h.promise();
    const Time& t = p.scheduler->time();
    // A negative wait counts as 0. Waiting 0.5 at time 2.0 in frame 100 gives resumeAt 2.5 and
    // notBeforeFrame 101.
    p.resumeAt = t.time() + (seconds > 0.0 ? seconds : 0.0);
    p.notBeforeFrame = t.frameCount() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

bool RoutineScheduler::resume(Routine::Handle h) {
    // A routine may start another, so the outer one's handle and stop flag are kept here and put
    // back afterwards.
    const Routine::Handle outer = running_;
    const bool outerStopped = runningStopped_;
    running_ = h;
    runningStopped_ = false;
    h.resume();
    const bool stopped = runningStopped_;
    running_ = outer;
    runningStopped_ = outerStopped;
    if (stopped) {
        h.destroy();
        return false;
    }
    auto& p = h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            log_.error(std::string("routine failed: ") + ex.what());
        } catch (...) {
            log_.error("routine failed with an unknown exception");
        }
        h.destroy();
        return false;
    }
    // The final suspend keeps a finished frame allocated, so it must be destroyed here.
    if (h.done()) {
        h.destroy();
        return false;
    }
    return true;
}

void RoutineScheduler::kill(Entry& e) {
    if (!e.handle) return;
    // A routine cannot free its own frame while it runs; resume() frees it on return.
    if (e.handle == running_)
        runningStopped_ = true;
    else
        e.handle.destroy();
    e.handle = {};
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    const RoutineId id = nextId_++;
    // Registered before the first run so that stopping it from inside works.
    entries_.push_back(Entry{id, &owner, owner.lifetime(), h});
    if (!resume(h)) {
        // Looked up by id, because the run may have started routines and reallocated entries_.
        for (auto& e : entries_)
            if (e.id == id) e.handle = {};
        return 0;
    }
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) kill(e);
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e.owner == &owner) kill(e);
}

void RoutineScheduler::resumeEntries() {
    const double now = time_.time();
    const auto frame = time_.frameCount();
    // Routines started while resuming are appended; they wait for a later frame anyway.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        if (!entries_[i].ownerLife->alive) {
            kill(entries_[i]);
            continue;
        }
        const Routine::Handle h = entries_[i].handle;
        auto& p = h.promise();
        // The small tolerance absorbs rounding: with resumeAt 2.5, a clock at 2.4999995 is already
        // due.
        if (frame < p.notBeforeFrame || now + 1e-6 < p.resumeAt) continue;
        const RoutineId id = entries_[i].id;
        if (!resume(h))
            for (auto& e : entries_)
                if (e.id == id) e.handle = {};
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handle); }));
}

}  // namespace tw
