#pragma once
// The one door between other threads (the advertising SDK) and the game loop:
// posted callbacks run on the loop when the engine drains the queue each frame.
#include <functional>
#include <mutex>
#include <vector>

namespace tw {

class EventQueue {
public:
    // Any thread.
    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(fn));
    }
    // Game loop only: runs everything posted so far, in order.
    void drain() {
        {
            std::lock_guard lock(mutex_);
            running_.swap(pending_);
        }
        for (auto& fn : running_) fn();
        running_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace tw
