/*
 * Turns a load request into an ad card or a failure message, using a card catalogue read from
 * disk. Requests enter a queue through load(), and run() takes them oldest first on a worker
 * thread, passes them to serve() and hands the result to the deliver callback. In the build
 * without that thread, waitDelivered() does the same work on the caller's side. The mutex guards
 * the queue, the stop flag and the last delivered ticket; the catalogue and the card counter are
 * touched by the serving side alone, so they need no lock.
 */
#include "platform/ads/house_network.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/json_checks.h"
#include "platform/json_quick.h"

namespace tw::ads {

const char* kindName(AdKind kind) { return kind == AdKind::RewardedVideo ? "rewarded" : "interstitial"; }

namespace {

using nlohmann::json;

[[noreturn]] void bad(const std::string& file, const std::string& field, const std::string& what) {
    throw std::runtime_error(file + ": " + field + ": " + what);
}

// Refuses an empty object, so a parsed card has at least one title and one body text; inLanguage()
// relies on that for its last resort.
std::vector<std::pair<std::string, std::string>> texts(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_object() || v.empty()) bad(file, field, "expected texts by language, like {\"English\": \"...\"}");
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [lang, t] : v.items()) {
        if (!t.is_string()) bad(file, field + "." + lang, "expected a text");
        out.emplace_back(lang, t.get<std::string>());
    }
    return out;
}

// Tries the asked language, then English, then the first entry. The json type keeps keys sorted,
// so a card with only German and French texts shows German to a Spanish player.
const std::string& inLanguage(const std::vector<std::pair<std::string, std::string>>& t, const std::string& lang) {
    for (const auto& [l, s] : t)
        if (l == lang) return s;
    for (const auto& [l, s] : t)
        if (l == "English") return s;
    return t.front().second;
}

}  // namespace

std::vector<HouseCard> parseHouseCards(const std::string& text, const std::string& file) {
    json root;
    // With exceptions turned off, a failed parse gives a discarded value, which the next check
    // turns into an error in the common format.
    if (!readPlainJson(text, root, limits::kJsonDepth)) root = json::parse(text, nullptr, false);
    if (root.is_discarded()) bad(file, "(file)", "not valid JSON");
    if (!root.is_object() || !root.contains("cards") || !root["cards"].is_array() || root["cards"].empty())
        bad(file, "cards", "expected a list of at least one card");
    std::vector<HouseCard> cards;
    std::size_t i = 0;
    for (const json& c : root["cards"]) {
        // The index counts from zero: a second card without a title is reported as cards[1].title.
        const std::string at = "cards[" + std::to_string(i++) + "]";
        if (!c.is_object()) bad(file, at, "expected an object");
        HouseCard card;
        if (!c.contains("id") || !c["id"].is_string()) bad(file, at + ".id", "expected a text");
        card.id = c["id"].get<std::string>();
        if (!c.contains("picture") || !c["picture"].is_string()) bad(file, at + ".picture", "expected a sprite name");
        card.picture = c["picture"].get<std::string>();
        if (c.contains("kinds")) {
            const json& k = c["kinds"];
            if (!k.is_array() || k.empty()) bad(file, at + ".kinds", "expected a list of \"rewarded\" and \"interstitial\"");
            // A card without the list keeps both kinds on. With one, only the listed kinds count,
            // so both are cleared first: ["rewarded"] leaves interstitial off.
            card.rewarded = card.interstitial = false;
            for (const json& one : k) {
                if (one == "rewarded") card.rewarded = true;
                else if (one == "interstitial") card.interstitial = true;
                else bad(file, at + ".kinds", "unknown kind " + one.dump());
            }
        }
        if (c.contains("background")) {
            const json& b = c["background"];
            if (!b.is_array() || b.size() != 4) bad(file, at + ".background", "expected [r, g, b, a]");
            for (std::size_t j = 0; j < 4; ++j) {
                if (!b[j].is_number()) bad(file, at + ".background", "expected numbers from 0 to 1");
                const double v = b[j].get<double>();
                if (!(v >= 0.0 && v <= 1.0)) bad(file, at + ".background", "expected numbers from 0 to 1");
                card.background[j] = static_cast<float>(v);
            }
        }
        if (!c.contains("title")) bad(file, at + ".title", "missing");
        card.title = texts(c["title"], file, at + ".title");
        if (!c.contains("body")) bad(file, at + ".body", "missing");
        card.body = texts(c["body"], file, at + ".body");
        cards.push_back(std::move(card));
    }
    return cards;
}

HouseAdNetwork::HouseAdNetwork(AdSettings settings, std::string cardsPath, Deliver deliver)
    : settings_(std::move(settings)),
      cardsPath_(std::move(cardsPath)),
      deliver_(std::move(deliver))
#ifndef TAPWORKS_ADS_ON_LOOP
      ,
      worker_([this] { run(); })
#endif
{
}

#ifdef TAPWORKS_ADS_ON_LOOP
HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::load(LoadJob job) { jobs_.push_back(std::move(job)); }

// Serves up to the asked ticket and leaves later jobs queued: with 3, 4 and 5 waiting, asking for
// 4 serves 3 and 4. There is nothing to time out on, so the seconds go unused; false means the
// queue ran dry first.
bool HouseAdNetwork::waitDelivered(std::uint64_t ticket, double) {
    while (lastDelivered_ < ticket && !jobs_.empty()) {
        LoadJob job = std::move(jobs_.front());
        jobs_.pop_front();
        deliver_(serve(job));
        lastDelivered_ = job.ticket;
    }
    return lastDelivered_ >= ticket;
}

void HouseAdNetwork::run() {}
#else
HouseAdNetwork::~HouseAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot check the flag, miss the notification and then
        // sleep for good, which would hang the join.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HouseAdNetwork::load(LoadJob job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool HouseAdNetwork::waitDelivered(std::uint64_t ticket, double seconds) {
    std::unique_lock lock(mutex_);
    // Returns at once when the ticket is already covered, and false when the time runs out first.
    return delivered_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return lastDelivered_ >= ticket; });
}

void HouseAdNetwork::run() {
    for (;;) {
        LoadJob job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over waiting jobs: those still queued are dropped without a result,
            // while one already taken is finished and delivered before the join returns.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        LoadResult result = serve(job);
        // Delivery comes before the ticket is recorded, so a caller released by waitDelivered()
        // knows the result has already been handed over. Both the serving and the delivery run
        // unlocked, so load() never waits for a file read.
        deliver_(std::move(result));
        {
            std::lock_guard lock(mutex_);
            lastDelivered_ = job.ticket;
        }
        delivered_.notify_all();
    }
}
#endif

LoadResult HouseAdNetwork::serve(const LoadJob& job) {
    // The catalogue is read once, on the worker, when the first request comes.
    if (!cards_ && cardsError_.empty()) {
        // An exception leaving the worker thread would end the program, so it becomes a stored
        // message. That message also stops further reads: later requests fail with the same text.
        try {
            std::ifstream in(cardsPath_, std::ios::binary);
            if (!in) throw std::runtime_error(cardsPath_ + ": cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            cards_ = parseHouseCards(text.str(), "ads/cards.json");
        } catch (const std::exception& e) {
            cardsError_ = e.what();
        }
    }
    if (!cards_) {
        LoadResult r;
        r.ticket = job.ticket;
        r.message = "Internal error: " + cardsError_;
        return r;
    }
    return decide(job, settings_, *cards_, nextCard_);
}

LoadResult HouseAdNetwork::decide(const LoadJob& job, const AdSettings& s, const std::vector<HouseCard>& cards,
                                  std::size_t& nextCard) {
    LoadResult r;
    r.ticket = job.ticket;
    const std::string& unit = job.kind == AdKind::RewardedVideo ? s.rewardedVideoAdUnitId : s.interstitialAdUnitId;
    if (job.applicationId != s.applicationId) {
        r.message = "Invalid request: unknown application id '" + job.applicationId + "'";
    } else if (job.adUnitId != unit) {
        r.message = "Invalid request: unknown " + std::string(kindName(job.kind)) + " ad unit id '" + job.adUnitId + "'";
    } else if (job.failureRoll < s.failureRate) {
        // Rolls lie from 0 up to but not including 1, so a rate of 0 never fails and a rate of 1
        // always does. This roll is tested before the fill roll.
        r.message = "Network error";
    } else if (job.fillRoll >= s.fillRate) {
        r.message = "No fill";
    } else {
        // Cards take turns, so a player sees each of them in time.
        for (std::size_t tries = 0; tries < cards.size(); ++tries) {
            // The counter moves on for skipped cards too and carries over between requests. With
            // three cards and a counter of 4, the search starts at index 1, then tries 2 and 0.
            const HouseCard& c = cards[nextCard++ % cards.size()];
            if (job.kind == AdKind::RewardedVideo ? !c.rewarded : !c.interstitial) continue;
            r.ok = true;
            r.creative.id = c.id;
            r.creative.title = inLanguage(c.title, job.language);
            r.creative.body = inLanguage(c.body, job.language);
            r.creative.picture = c.picture;
            r.creative.background = c.background;
            return r;
        }
        r.message = "No fill: no card for " + std::string(kindName(job.kind)) + " ads";
    }
    return r;
}

}  // namespace tw::ads
