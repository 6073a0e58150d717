#pragma once
// Delayed routines as C++20 coroutines: co_await waitSeconds(s) waits in scaled game
// time (standing still at time scale 0); co_await nextFrame() resumes next frame.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace tw {

class RoutineScheduler;
using RoutineId = std::uint64_t;

// Where routines' coroutine frames live: free lists of the thread, by size, refilled a few
// frames at a time, so starting a routine in play does not ask the heap (routine_frames.cpp).
namespace routineFrames {
void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;
// Fills the lists of the common sizes ahead (an engine does it when it starts).
void warm();
}  // namespace routineFrames

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        double resumeAt = 0.0;            // scaled game time
        std::uint64_t notBeforeFrame = 0;  // never in the frame that suspended
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return routineFrames::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routineFrames::release(frame, size); }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Sets the resume moment of the suspending routine; defined in routine.cpp.
void scheduleWait(Routine::Handle h, double seconds);

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { scheduleWait(h, seconds); }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time; 0 resumes at the next frame.
inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
// Resumes at the next frame.
inline WaitSeconds nextFrame() { return {0.0}; }

}  // namespace tw
