#pragma once
// Keeps suspended routines and resumes those that are due, once per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace tw {

class Time;
class Component;
class Log;

class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {
        // Room for a busy level's routines, and their frames ready, so starting one in play
        // asks the heap nothing.
        entries_.reserve(64);
        routineFrames::warm();
    }
    ~RoutineScheduler();

    // Runs the routine to its first wait; it stays owned by `owner`.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait is over; routines started now wait for the next frame.
    // Inline when there are none, as in most frames of a level without routines.
    void resumeDue() {
        if (!entries_.empty()) resumeEntries();
    }
    std::size_t count() const;

    const Time& time() const { return time_; }

private:
    void resumeEntries();
    struct Entry {
        RoutineId id;
        const Component* owner;
        std::shared_ptr<Lifetime> ownerLife;
        Routine::Handle handle;
    };
    // Resumes one routine; false when it finished, failed or was stopped meanwhile.
    bool resume(Routine::Handle h);
    void kill(Entry& e);

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    Routine::Handle running_{};   // the routine executing right now
    bool runningStopped_ = false;  // it was stopped from inside itself
};

}  // namespace tw
