#pragma once
// One event of an ad object: handlers subscribe and get a token back to unsubscribe with.
// Raised on the game loop only; a handler may subscribe or unsubscribe others (or itself)
// while it runs: a handler removed mid-raise is not called any more.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tw::ads {

using SubscriptionToken = std::uint64_t;

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionToken subscribe(Handler handler) {
        handlers_.push_back({++last_, std::make_shared<Handler>(std::move(handler))});
        return last_;
    }
    // Unknown or already removed tokens are ignored.
    void unsubscribe(SubscriptionToken token) {
        for (auto& h : handlers_)
            if (h.token == token) h.token = 0;
        if (raising_ == 0) compact();
    }
    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const auto& h : handlers_) n += h.token != 0;
        return n;
    }
    void raise(Args... args) {
        ++raising_;
        // Handlers added during the raise wait for the next one.
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (handlers_[i].token != 0) {
                // Held by a copy of the pointer: the handler may unsubscribe itself, and one
                // subscribed meanwhile may move the list. Copying the pointer allocates nothing.
                std::shared_ptr<Handler> fn = handlers_[i].fn;
                (*fn)(args...);
            }
        if (--raising_ == 0) compact();
    }

private:
    struct Entry {
        SubscriptionToken token;
        std::shared_ptr<Handler> fn;
    };
    void compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
    }
    std::vector<Entry> handlers_;
    SubscriptionToken last_ = 0;
    int raising_ = 0;
};

}  // namespace tw::ads
