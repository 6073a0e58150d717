#pragma once
// The shipped ad network: full-screen cards of the game's own (skins, levels, the market)
// from assets/ads/cards.json, served on one worker thread with the fill and failure rates
// of the settings. The worker only reads files and decides; results go to `deliver`,
// which the SDK layer points at the game loop's event queue.
// A browser build without threads serves the jobs on the loop instead, when the SDK waits for
// a due answer: the same answers at the same frames, still through the queue.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_settings.h"

namespace tw::ads {

// One card of the catalogue; texts by language name, English the fallback.
struct HouseCard {
    std::string id;
    bool rewarded = true, interstitial = true;
    std::string picture;
    std::array<float, 4> background{0.2f, 0.3f, 0.5f, 1.f};
    std::vector<std::pair<std::string, std::string>> title, body;
};

// Parses cards.json's text; throws std::runtime_error naming `file` and the field.
std::vector<HouseCard> parseHouseCards(const std::string& text, const std::string& file);

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TAPWORKS_ADS_ON_LOOP 1
#endif

class HouseAdNetwork : public AdNetwork {
public:
    HouseAdNetwork(AdSettings settings, std::string cardsPath, Deliver deliver);
    ~HouseAdNetwork() override;

    void load(LoadJob job) override;
    bool waitDelivered(std::uint64_t ticket, double seconds) override;

    // The result a job gets; pure, so tests can check it without the thread.
    static LoadResult decide(const LoadJob& job, const AdSettings& settings, const std::vector<HouseCard>& cards,
                             std::size_t& nextCard);

private:
    void run();
    LoadResult serve(const LoadJob& job);

    const AdSettings settings_;
    const std::string cardsPath_;
    const Deliver deliver_;

    // Worker-only state.
    std::optional<std::vector<HouseCard>> cards_;
    std::string cardsError_;
    std::size_t nextCard_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_, delivered_;
    std::deque<LoadJob> jobs_;
    // Jobs run in the order they came, and tickets only grow: everything up to this one has
    // been handed to `deliver`.
    std::uint64_t lastDelivered_ = 0;
    bool stopping_ = false;
#ifndef TAPWORKS_ADS_ON_LOOP
    std::thread worker_;  // last: starts once everything above exists
#endif
};

}  // namespace tw::ads
