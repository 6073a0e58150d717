// The promo code field: whatever is typed, the redeem button refuses it (nothing short of
// the code itself matches its digest), never crashes and writes no key.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"
#include "market/promoCodeObserve.h"
#include "platform/ui/ui.h"

namespace {

const char* const kField = "MenuCanvas/Markets/Body/Content/PromoField";
const char* const kButton = "MenuCanvas/Markets/Body/Content/PromoButton";

// The menu with the market open, made once: loading the menu per input would be most of the work.
tw::Engine& marketEngine(twfuzz::Sandbox& sandbox) {
    static std::unique_ptr<tw::Engine> e;
    if (!e) {
        e = sandbox.freshEngine();
        // Set-up failures are the target's own fault: say why before stopping.
        e->log().addListener([](tw::LogLevel level, std::string_view line) {
            if (level >= tw::LogLevel::Error) std::fprintf(stderr, "tapworks_fuzz: promo_code set-up: %.*s\n", static_cast<int>(line.size()), line.data());
        });
        e->scenes().readBuildList();
        e->prefs().setInt("Play count", 1);  // a returning player: the menu opens on its main screen
        if (!e->scenes().loadScene(0)) std::abort();
        for (int i = 0; i < 2; ++i) {
            e->input().beginFrame();
            e->frame();
        }
        tw::SceneObject* market = e->world().findPath("MenuCanvas/Markets");
        if (!market) std::abort();
        market->setActive(true);
        e->input().beginFrame();
        e->frame();
    }
    return *e;
}

}  // namespace

TW_FUZZ_TARGET(promo_code, "") {
    tw::Engine& e = marketEngine(sandbox);
    tw::SceneObject* field = e.world().findPath(kField);
    tw::SceneObject* button = e.world().findPath(kButton);
    if (!field || !button) std::abort();
    auto* input_field = field->getComponent<tw::InputField>();
    auto* promo = button->getComponent<promoCodeObserve>();
    // Typed, as the keyboard does (control characters dropped, 32 characters at most).
    input_field->setText("");
    e.module<tw::UiSystem>()->typeInto(*field, input);
    promo->getPromoReward();
    if (promo->rewardSet || e.prefs().getString("promoset", "no") != "no") {
        std::fprintf(stderr, "tapworks_fuzz: a typed text was taken for the promo code\n");
        std::abort();
    }
    if (!input_field->text().empty()) {
        std::fprintf(stderr, "tapworks_fuzz: a refused code was left in the field\n");
        std::abort();
    }
}
