// The market in a real window under Xvfb, landscape and portrait: fifteen skins that look
// different, the worn one framed in the owned colour, padlocks on the skins not owned, and
// every entry inside the window.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "menu/UI_LOGIC.h"
#include "menu_support.h"
#include "platform/ui/ui.h"
#include "window_support.h"

using namespace tw;

namespace {

// The mean colour of each cell of a 5 × 5 grid over `r`: a rough look of a picture.
std::array<int, 75> look(const twtest::Picture& pic, const Rect& r) {
    std::array<int, 75> out{};
    for (int cy = 0; cy < 5; ++cy)
        for (int cx = 0; cx < 5; ++cx) {
            std::array<long, 3> sum{};
            int n = 0;
            for (float y = r.y + r.height * cy / 5.f; y < r.y + r.height * (cy + 1) / 5.f; y += 1.f)
                for (float x = r.x + r.width * cx / 5.f; x < r.x + r.width * (cx + 1) / 5.f; x += 1.f, ++n) {
                    const unsigned char* c = pic.ui({x, y});
                    for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += c[k];
                }
            for (int k = 0; k < 3; ++k) out[static_cast<std::size_t>((cy * 5 + cx) * 3 + k)] = static_cast<int>(sum[static_cast<std::size_t>(k)] / std::max(n, 1));
        }
    return out;
}

int difference(const std::array<int, 75>& a, const std::array<int, 75>& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

void seed(PreferencesStore& p) {
    twtest::seedReturningPlayer(p);
    p.setInt("award_for_level_1", 3);
    p.setString("objectByID_2", "buy");
    p.setString("objectByID_11", "buy");
    p.setInt("selectedMaterialID", 11);
}

class WindowMarket : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowMarket, FifteenDistinctSkinsTheWornOneFramedTheOthersLocked) {
    TW_SKIP_WITHOUT_XVFB();
    const auto [w, h] = GetParam();
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    twtest::seedStore(prefs, seed);
    const std::string script = dir.write("s.txt", "0.2 click MenuCanvas/MainMenu/Content/MarketButton\n");
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    twtest::MenuScreen screen;
    ASSERT_NO_FATAL_FAILURE(twtest::shootMenuScreen(
        dir, "", prefs, script, w, h,
        [](Engine& e) { e.world().find("App")->getComponent<UI_LOGIC>()->showMarket(e.world().findPath("MenuCanvas/MainMenu")); }, 3,
        screen));
    const twtest::Picture& pic = screen.picture;
    const Rect window{0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
    const std::string cat = "MenuCanvas/Markets/Body/Content/Catalogue/Skin";
    std::vector<std::array<int, 75>> looks;
    for (int k = 1; k <= 15; ++k) {
        SceneObject* entry = screen.find(cat + std::to_string(k));
        ASSERT_NE(entry, nullptr) << k;
        const Rect r = entry->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(window.contains(r.min()) && window.contains(r.max())) << size << " skin " << k;
        looks.push_back(look(pic, entry->find("Picture")->getComponent<RectTransform>()->screenRect()));
        // A dark padlock where the skin is not owned, none on the owned ones.
        const auto lock = pic.ui(entry->find("Lock/Padlock")->getComponent<RectTransform>()->screenRect().center());
        const bool dark = lock[0] + lock[1] + lock[2] < 330;
        EXPECT_EQ(dark, k != 1 && k != 2 && k != 11) << size << " skin " << k << ": " << int(lock[0]) << "," << int(lock[1]) << "," << int(lock[2]);
    }
    for (std::size_t a = 0; a < looks.size(); ++a)
        for (std::size_t b = a + 1; b < looks.size(); ++b)
            EXPECT_GT(difference(looks[a], looks[b]), 24) << size << ": skins " << a + 1 << " and " << b + 1 << " look alike";
    // The frame on the worn skin, in the owned colour (green), on its left edge.
    SceneObject* frame = screen.find(cat + "11/Frame");
    ASSERT_NE(frame, nullptr);
    const Rect f = frame->getComponent<RectTransform>()->screenRect();
    const auto ring = pic.ui({f.x + f.width * 0.055f, f.y + f.height * 0.5f});
    EXPECT_TRUE(ring[1] > ring[0] + 30 && ring[1] > ring[2]) << size << ": " << int(ring[0]) << "," << int(ring[1]) << "," << int(ring[2]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowMarket, ::testing::Values(std::make_pair(1280, 720), std::make_pair(720, 1280)),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
