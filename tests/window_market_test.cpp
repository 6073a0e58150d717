// The market in a real window under Xvfb, landscape and portrait: fifteen skins that look
// different, the worn one framed in the owned colour, padlocks on the skins not owned, and
// every entry inside the window.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cstdlib>

#include "menu/UI_LOGIC.h"
#include "menu_support.h"
#include "platform/ui/ui.h"

using namespace tw;

namespace {

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // A pixel by UI coordinates (origin bottom left).
    std::array<int, 3> ui(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
        const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
        return {c[0], c[1], c[2]};
    }
    // The mean colour of each cell of a 5 × 5 grid over `r`: a rough look of a picture.
    std::array<int, 75> look(const Rect& r) const {
        std::array<int, 75> out{};
        for (int cy = 0; cy < 5; ++cy)
            for (int cx = 0; cx < 5; ++cx) {
                std::array<long, 3> sum{};
                int n = 0;
                for (float y = r.y + r.height * cy / 5.f; y < r.y + r.height * (cy + 1) / 5.f; y += 1.f)
                    for (float x = r.x + r.width * cx / 5.f; x < r.x + r.width * (cx + 1) / 5.f; x += 1.f, ++n) {
                        const auto c = ui({x, y});
                        for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)];
                    }
                for (int k = 0; k < 3; ++k) out[static_cast<std::size_t>((cy * 5 + cx) * 3 + k)] = static_cast<int>(sum[static_cast<std::size_t>(k)] / std::max(n, 1));
            }
        return out;
    }
};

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
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); windowed tests skipped";
    const auto [w, h] = GetParam();
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    twtest::seedStore(prefs, seed);
    const std::string script = dir.write("s.txt", "0.2 click MenuCanvas/MainMenu/Content/MarketButton\n");
    const std::string png = (dir.path() / "market.png").string(), log = (dir.path() / "run.log").string();
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 1400x1400x24\" " +
                            std::string(TAPWORKS_BINARY) + " --prefs " + prefs + " --script " + script + " --log " + log +
                            " --size " + size + " --screenshot " + png + " --seconds 1.5 >" + log + ".out 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture pic;
    int n = 0;
    unsigned char* d = stbi_load(png.c_str(), &pic.w, &pic.h, &n, 3);
    ASSERT_NE(d, nullptr) << png;
    pic.rgb.assign(d, d + static_cast<std::size_t>(pic.w) * static_cast<std::size_t>(pic.h) * 3);
    stbi_image_free(d);
    ASSERT_EQ(pic.w, w);
    ASSERT_EQ(pic.h, h);

    // The same layout headless, for where each entry is.
    EngineConfig c;
    c.prefsPath = prefs;
    c.screenSize = Vec2(static_cast<float>(w), static_cast<float>(h));
    Engine e(c);
    e.log().setStderrLevel(LogLevel::Error);
    e.scenes().readBuildList();
    ASSERT_TRUE(e.scenes().loadScene(0));
    e.world().find("App")->getComponent<UI_LOGIC>()->showMarket(e.world().findPath("MenuCanvas/MainMenu"));
    for (int i = 0; i < 3; ++i) {
        e.input().beginFrame();
        e.frame();
    }
    const Rect window{0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
    const std::string cat = "MenuCanvas/Markets/Body/Content/Catalogue/Skin";
    std::vector<std::array<int, 75>> looks;
    for (int k = 1; k <= 15; ++k) {
        SceneObject* entry = e.world().findPath(cat + std::to_string(k));
        ASSERT_NE(entry, nullptr) << k;
        const Rect r = entry->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(window.contains(r.min()) && window.contains(r.max())) << size << " skin " << k;
        looks.push_back(pic.look(entry->find("Picture")->getComponent<RectTransform>()->screenRect()));
        // A dark padlock where the skin is not owned, none on the owned ones.
        const auto lock = pic.ui(entry->find("Lock/Padlock")->getComponent<RectTransform>()->screenRect().center());
        const bool dark = lock[0] + lock[1] + lock[2] < 330;
        EXPECT_EQ(dark, k != 1 && k != 2 && k != 11) << size << " skin " << k << ": " << lock[0] << "," << lock[1] << "," << lock[2];
    }
    for (std::size_t a = 0; a < looks.size(); ++a)
        for (std::size_t b = a + 1; b < looks.size(); ++b)
            EXPECT_GT(difference(looks[a], looks[b]), 24) << size << ": skins " << a + 1 << " and " << b + 1 << " look alike";
    // The frame on the worn skin, in the owned colour (green), on its left edge.
    SceneObject* frame = e.world().findPath(cat + "11/Frame");
    ASSERT_NE(frame, nullptr);
    const Rect f = frame->getComponent<RectTransform>()->screenRect();
    const auto ring = pic.ui({f.x + f.width * 0.055f, f.y + f.height * 0.5f});
    EXPECT_TRUE(ring[1] > ring[0] + 30 && ring[1] > ring[2]) << size << ": " << ring[0] << "," << ring[1] << "," << ring[2];
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowMarket, ::testing::Values(std::make_pair(1280, 720), std::make_pair(720, 1280)),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
