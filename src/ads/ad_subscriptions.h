#pragma once
// Subscribes a component's handlers to an ad object's events through a weak handle, and
// remembers how to take each subscription back. An event that finds the component gone
// does nothing; the component drops its subscriptions when destroyed.
#include <functional>
#include <utility>
#include <vector>

#include "platform/ads/ad_event.h"
#include "platform/handle.h"

class adSubscriptions {
public:
    // Calls `component`'s member `handler` on every `event` while the component lives.
    template <class C, class Event, class Handler>
    void add(C& component, Event& event, Handler handler) {
        tw::Handle<C> self(&component);
        const tw::ads::SubscriptionToken token = event.subscribe([self, handler](auto&&... args) {
            if (C* me = self.get()) (me->*handler)(args...);
        });
        undo_.push_back([ev = &event, token] { ev->unsubscribe(token); });
    }
    // Nothing subscribed.
    bool empty() const { return undo_.empty(); }
    // Takes every subscription back; call it before the ad object goes.
    void clear() {
        for (auto& u : undo_) u();
        undo_.clear();
    }

private:
    std::vector<std::function<void()>> undo_;
};

// Both video controllers answer the rewarded video's seven events with handlers of the same
// names; this subscribes all of them on `component`.
template <class C, class Video>
void subscribeVideoHandlers(adSubscriptions& subscriptions, C& component, Video& v) {
    subscriptions.add(component, v.onAdLoaded, &C::HandleRewardBasedVideoLoaded);
    subscriptions.add(component, v.onAdFailedToLoad, &C::HandleRewardBasedVideoFailedToLoad);
    subscriptions.add(component, v.onAdOpening, &C::HandleRewardBasedVideoOpened);
    subscriptions.add(component, v.onAdStarted, &C::HandleRewardBasedVideoStarted);
    subscriptions.add(component, v.onAdRewarded, &C::HandleRewardBasedVideoRewarded);
    subscriptions.add(component, v.onAdClosed, &C::HandleRewardBasedVideoClosed);
    subscriptions.add(component, v.onAdLeavingApplication, &C::HandleRewardBasedVideoLeftApplication);
}
