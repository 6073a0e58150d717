#pragma once
// The full-screen card an ad shows as: drawn over everything (the windowed renderer draws
// `drawItems()` after the canvases), with its countdown and a close button. It is not part
// of the game's world, as a vendor's ad is not: scene changes and the game's object
// clean-up leave it alone. It counts unscaled frame time, so it runs out at time scale 0.
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/math.h"
#include "platform/ui/ui_system.h"

namespace tw::ads {

class AdCard {
public:
    AdCard(AdKind kind, AdCreative creative, double seconds);

    // One frame of `dt` unscaled seconds; true once the countdown has run out.
    bool advance(double dt);
    double remaining() const { return remaining_; }
    // Whole seconds left as the card shows them ("15" .. "1").
    int secondsShown() const;
    AdKind kind() const { return kind_; }
    const AdCreative& creative() const { return creative_; }

    // Layout on a screen of this size in pixels (origin bottom left).
    Rect closeButton(Vec2 screen) const;
    std::vector<UiDrawItem> drawItems(Vec2 screen) const;

private:
    AdKind kind_;
    AdCreative creative_;
    double remaining_;
};

}  // namespace tw::ads
