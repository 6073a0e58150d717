// The advertising loaders: the ad settings and the house network's cards.
#include <stdexcept>

#include "fuzz_target.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/house_network.h"

TW_FUZZ_TARGET(ad_settings, "settings.json") {
    std::vector<std::string> problems;
    tw::ads::parseAdSettings(input, "settings.json", problems);
}

TW_FUZZ_TARGET(ad_cards, "ads/*.json") {
    try {
        tw::ads::parseHouseCards(input, "cards.json");
    } catch (const std::runtime_error&) {
    }
}
