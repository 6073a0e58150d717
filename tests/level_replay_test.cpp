// The replay tools find tap-driven pieces through `tapReactive` alone: a piece they have never
// heard of is watched, and one that is switched off is not.
#include <gtest/gtest.h>

#include "level/tapReactive.h"
#include "platform/registry.h"
#include "replay/level_replay.h"
#include "test_support.h"

namespace {

// Says a tap would act in frames 30 to 44 only, or always when `always` is set.
class ReplayToyLever : public tw::Component, public tapReactive {
public:
    bool always = false;
    bool isTapUseful() const override {
        const long f = static_cast<long>(engine().time().frameCount());
        return always || (f >= 30 && f < 45);
    }
    static void describe(tw::TypeBuilder<ReplayToyLever>& t) { t.field("always", &ReplayToyLever::always); }
};
TW_COMPONENT(ReplayToyLever);

TEST(LevelReplay, WatchesEveryActiveTapReactivePieceAndNoOther) {
    const twtest::TempDir dir;
    dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/toy.json"]})");
    dir.write("localization/Localization.json", R"({"languages": ["English"], "keys": {}})");
    dir.write("scenes/menu.json", R"({"objects": []})");
    dir.write("scenes/toy.json", R"({"objects": [
      {"name": "lever", "components": [{"type": "ReplayToyLever"}]},
      {"name": "stored", "active": false, "components": [{"type": "ReplayToyLever", "always": true}]}
    ]})");
    LevelRunOptions o;
    o.assetDir = dir.path().string();
    o.maxSeconds = 3.0;
    const LevelRunResult r = runLevel(1, {}, o);
    std::vector<int> expected;
    for (int f = 30; f < 45; ++f) expected.push_back(f);
    EXPECT_EQ(r.tapUsefulFrames, expected);
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.lost);
}

}  // namespace
