// The UI pass under Xvfb: a full-screen dim that the scene renderer blends into its own
// shading gives the picture the UI would have drawn over it, the scene drawn offscreen looks
// as drawn in the window, and a label laid out once shows its new text as soon as it changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/window/backdrop.h"
#include "platform/window/gpu.h"
#include "test_support.h"
#include "window_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using twtest::Picture;
using twtest::readPng;

json rect(json anchorMin, json anchorMax, json pivot, json pos, json size) {
    return {{"type", "RectTransform"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"pivot", pivot},
            {"anchoredPosition", pos}, {"sizeDelta", size}};
}

// The render test scene (3D pieces, a planar shadow, see-through particles, a canvas) with a
// dim (`dimAlpha`) over the screen drawn first, `inset` pixels in from each edge, and a text field whose
// label says "Tap" until the script types into it. With `emptyCanvasBelow` a canvas sorted
// below it holds only a hidden picture (a hint waiting for its moment).
std::string sceneWithDim(double inset, bool emptyCanvasBelow = false, const json& afterDim = json::array(),
                         double dimAlpha = 0.55) {
    std::ifstream in(tw::Engine::defaultAssetDirectory() + "/scenes/test_render.json");
    json scene = json::parse(in);
    if (emptyCanvasBelow)
        scene["objects"].push_back(
            {{"name", "Hint"},
             {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}, {"sortingOrder", -1}}}},
             {"children",
              {{{"name", "Backdrop"},
                {"active", false},
                {"components",
                 {rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}), {{"type", "Image"}, {"color", {1, 0, 0, 1}}}}}}}}});
    for (json& o : scene["objects"]) {
        if (o["name"] != "Canvas") continue;
        json dim = {{"name", "Dim"},
                    {"components",
                     {rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-2 * inset, -2 * inset}),
                      {{"type", "Image"}, {"color", {0.1, 0.12, 0.2, dimAlpha}}, {"raycastTarget", false}}}}};
        json field = {{"name", "Field"},
                      {"components",
                       {rect({0, 0}, {0, 0}, {0, 0}, {40, 300}, {600, 80}),
                        {{"type", "Image"}, {"color", {1, 1, 1, 1}}},
                        {{"type", "InputField"}, {"text", "Tap"}, {"textComponent", "Canvas/Field/Label"}}}},
                      {"children",
                       {{{"name", "Label"},
                         {"components",
                          {rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-20, 0}),
                           {{"type", "Text"}, {"text", "Tap"}, {"fontSize", 44}, {"color", {0, 0, 0, 1}},
                            {"alignment", "MiddleLeft"}}}}}}}};
        o["children"].insert(o["children"].begin(), afterDim.begin(), afterDim.end());
        o["children"].insert(o["children"].begin(), dim);
        o["children"].push_back(field);
    }
    return scene.dump();
}

const std::string kFullSize = "TAPWORKS_BACKDROP=full";

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const json kPanel = {{"name", "Panel"},
                     {"components",
                      {rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {680, 620}),
                       {{"type", "Image"}, {"sprite", "panel"}, {"color", {1, 1, 1, 0.97}}, {"raycastTarget", false}}}}};

class UiPass : public ::testing::Test {
protected:
    void SetUp() override {
        TW_SKIP_WITHOUT_XVFB();
        // The shipped assets, but scenes of our own (the scenes folder is not linked: the
        // test writes into it).
        for (const auto& entry : fs::directory_iterator(tw::Engine::defaultAssetDirectory()))
            if (entry.is_directory() && entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
    }

    // `env` goes before the command (TAPWORKS_BACKDROP=full keeps the scene behind a dim at
    // full size, for the pictures that compare the UI's drawing with the scene renderer's).
    Picture shoot(const std::string& name, const std::string& scene, const std::string& env = "") {
        dir.write("scenes/" + name + ".json", scene);
        dir.write("build.json", R"({"scenes": ["scenes/)" + name + R"(.json"]})");
        const std::string script = dir.write(name + ".txt", "0.5 type Canvas/Field \" and more\"\n");
        const fs::path png = dir.path() / (name + ".png"), log = dir.path() / (name + ".log");
        const std::string cmd = env + " " + twtest::windowedCommand("--assets " + dir.path().string() + " --prefs " +
                                (dir.path() / (name + ".sqlite")).string() + " --log " + log.string() + " --script " +
                                script + " --screenshot " + png.string() + " --seconds 1.5 >" + log.string() + ".out 2>&1");
        Picture p;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_TRUE(readPng(png.string(), p)) << png;
        return p;
    }

    twtest::TempDir dir;
};

TEST_F(UiPass, ADimOverTheWholeScreenLooksAsIfTheUiHadDrawnIt) {
    // Covering the screen, the dim goes into the scene's shading (also when a canvas that
    // draws nothing comes before it); one pixel in from each edge it is an ordinary quad of
    // the UI pass. Inside that pixel, the pictures must agree.
    const Picture drawn = shoot("drawn", sceneWithDim(1), kFullSize);
    ASSERT_EQ(drawn.w, 1280);
    const Picture behindEmpty = shoot("behind_empty", sceneWithDim(0, true), kFullSize);
    const Picture folded = shoot("folded", sceneWithDim(0), kFullSize);
    for (const Picture* p : {&folded, &behindEmpty}) {
        SCOPED_TRACE(p == &folded ? "folded" : "after an empty canvas");
        ASSERT_EQ(p->rgb.size(), drawn.rgb.size());
        int worst = 0, differ = 0;
        for (int y = 1; y < p->h - 1; ++y)
            for (int x = 1; x < p->w - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int(p->at(x, y)[c]) - int(drawn.at(x, y)[c]));
                    worst = std::max(worst, d);
                    differ += d > 2 ? 1 : 0;
                }
        EXPECT_LE(worst, 4);
        EXPECT_LT(differ, 200) << "channels differing by more than rounding";
    }
    // And it is dimmed: the frame's top-left pixel (sky) is darker than the bare sky colour.
    EXPECT_LT(int(folded.at(5, 5)[2]), int(0.97 * 255 * 0.6));
    // The border pixel the inset dim leaves bare shows the undimmed scene.
    EXPECT_GT(int(drawn.at(0, 360)[2]) - int(folded.at(0, 360)[2]), 30);
}

TEST_F(UiPass, AnOpaquePanelOverTheDimIsPaintedBeforeTheSceneAsTheUiWouldHaveDrawnIt) {
    // The win screen's panel: nine-sliced, 97 % opaque over the dim. Painted by the scene
    // renderer (which then shades nothing under it) it must look as when the UI draws it over
    // the scene; a blank label over it first keeps it in the UI pass (nothing drawn before a
    // cover may overlap it), for the picture to compare with.
    const json& panel = kPanel;
    const json blank = {{"name", "Blank"},
                        {"components",
                         {rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {200, 60}),
                          {{"type", "Text"}, {"text", " "}, {"fontSize", 30}}}}};
    const Picture covered = shoot("covered", sceneWithDim(0, false, json::array({panel})));
    const Picture drawn = shoot("panel_drawn", sceneWithDim(0, false, json::array({blank, panel})));
    ASSERT_EQ(covered.w, 1280);
    ASSERT_EQ(covered.rgb.size(), drawn.rgb.size());
    int worstUnder = 0, worstOutside = 0;
    for (int y = 0; y < covered.h; ++y)
        for (int x = 0; x < covered.w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(covered.at(x, y)[c]) - int(drawn.at(x, y)[c]));
                const bool under = x >= 300 && x < 980 && y >= 50 && y < 670;
                (under ? worstUnder : worstOutside) = std::max(under ? worstUnder : worstOutside, d);
            }
    // Under the panel the scene showed through by 3 % of 45 %: a few levels at most. Round it
    // nothing changes.
    EXPECT_LE(worstUnder, 5);
    EXPECT_LE(worstOutside, 1);
    // The panel's middle is near white (the field below it starts at x 640, row 340).
    const unsigned char* mid = covered.at(800, 300);
    EXPECT_GT(int(mid[0]), 235);
    EXPECT_GT(int(mid[2]), 235);
}

TEST_F(UiPass, ADimAHairShortOfTheEdgesStillHidesTheSceneUnderThePanel) {
    // A stretched dim's edges come out a hair off the screen's by float rounding (the win
    // screen's: 0.00006 px). Holding every pixel centre, it is still the scene's to blend, so
    // the panel over it is painted first in one flat colour; one that leaves a pixel row bare
    // is the UI's to draw, and the scene then shows faintly through the 97 % panel.
    const json& panel = kPanel;
    const struct {
        double inset;
        bool flat;
    } cases[] = {{0.0, true}, {0.004, true}, {-0.004, true}, {0.2, true}, {1.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.inset) + " px in from each edge");
        const Picture p = shoot("hair", sceneWithDim(c.inset, false, json::array({panel})));
        ASSERT_EQ(p.w, 1280);
        // The panel's middle right of the text field, clear of the widgets drawn over it.
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int y = 160; y < 560; ++y)
            for (int x = 700; x < 940; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    lo[ch] = std::min(lo[ch], int(p.at(x, y)[ch])), hi[ch] = std::max(hi[ch], int(p.at(x, y)[ch]));
        int spread = 0;
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_GT(lo[ch], 225) << "the panel's middle is near white";
            spread = std::max(spread, hi[ch] - lo[ch]);
        }
        if (c.flat) EXPECT_EQ(spread, 0) << "the scene shows through the panel";
        else EXPECT_GE(spread, 2) << "the test scene shows nothing behind the panel to tell the two apart";
    }
}

TEST_F(UiPass, BehindADimOfHalfOrMoreTheSceneIsDrawnAtHalfSizeAndStretched) {
    // Behind the win screen (a 55 % dim, the panel over it) the level is drawn at half size and
    // stretched back: round the panel it keeps the full-size picture's colours, its edges a
    // little softer, and the panel's middle is the same flat colour. Under a lighter dim the
    // scene is drawn at full size, pixel for pixel.
    const struct {
        double alpha;
        bool reduced;
    } cases[] = {{0.55, true}, {0.3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.alpha));
        const std::string scene = sceneWithDim(0, false, json::array({kPanel}), c.alpha);
        const Picture half = shoot("half", scene), full = shoot("full", scene, kFullSize);
        ASSERT_EQ(half.w, 1280);
        ASSERT_EQ(half.rgb.size(), full.rgb.size());
        long sum = 0, n = 0;
        int worst = 0, far = 0, differ = 0, worstUnderPanel = 0;
        for (int y = 0; y < half.h; ++y)
            for (int x = 0; x < half.w; ++x) {
                int d = 0;
                for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(half.at(x, y)[ch]) - int(full.at(x, y)[ch])));
                if (x >= 700 && x < 940 && y >= 160 && y < 560) {
                    worstUnderPanel = std::max(worstUnderPanel, d);
                    continue;
                }
                sum += d, ++n;
                worst = std::max(worst, d);
                far += d > 24 ? 1 : 0;
                differ += d > 0 ? 1 : 0;
            }
        EXPECT_EQ(worstUnderPanel, 0);
        if (c.reduced) {
            EXPECT_LT(static_cast<double>(sum) / static_cast<double>(n), 1.5) << "the stretched scene's colours are off";
            EXPECT_LT(far, n / 100) << "pixels far from the full-size picture";
            EXPECT_GT(differ, 2000) << "the scene behind the dim was not drawn smaller";
        } else {
            EXPECT_EQ(worst, 0);
        }
    }
}

TEST_F(UiPass, ASceneDrawnOffscreenForAWindowWithoutDepthLooksAsDrawnInTheWindow) {
    // On llvmpipe the window has no depth buffer (its fast paths need that): the scene is drawn
    // offscreen and copied across texel for pixel, or stretched from half size behind a dim.
    // Either way it must look as when drawn in a window with a depth buffer: no colours
    // swapped, nothing flipped or shifted, meshes hiding each other as before. Rasterised the
    // other way up, shading may round one level apart and an edge pixel may fall the other way.
    const struct {
        const char* what;
        double dim;
    } cases[] = {{"in play", 0.0}, {"behind the win screen", 0.55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string scene = sceneWithDim(0, false, json::array({kPanel}), c.dim);
        const Picture offscreen = shoot("offscreen", scene), inWindow = shoot("in_window", scene, "TAPWORKS_WINDOW_DEPTH=1");
        ASSERT_EQ(offscreen.w, 1280);
        ASSERT_EQ(offscreen.rgb.size(), inWindow.rgb.size());
        long sum = 0, far = 0;
        for (int y = 0; y < offscreen.h; ++y)
            for (int x = 0; x < offscreen.w; ++x) {
                int d = 0;
                for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(offscreen.at(x, y)[ch]) - int(inWindow.at(x, y)[ch])));
                sum += d;
                far += d > 2 ? 1 : 0;
            }
        const long n = static_cast<long>(offscreen.w) * offscreen.h;
        EXPECT_LT(static_cast<double>(sum) / static_cast<double>(n), 0.6);
        EXPECT_LT(far, n / 2000) << "pixels more than two levels off";
        // Both runs really took the way they were meant to.
        EXPECT_NE(textOf(dir.path() / "offscreen.log").find("scene drawn offscreen"), std::string::npos);
        EXPECT_EQ(textOf(dir.path() / "in_window.log").find("scene drawn offscreen"), std::string::npos);
    }
}

TEST(BackdropStrips, TheScreenOutsideTheHolesIsCoveredOnceAndNothingInsideThem) {
    // The stretched scene is drawn round the screen's covers, in strips: every point of the
    // screen outside the holes lies in exactly one strip, no point inside a hole in any.
    const tw::Rect screen{0, 0, 100, 60};
    const struct {
        const char* what;
        std::vector<tw::Rect> holes;
    } cases[] = {
        {"no hole", {}},
        {"a panel in the middle", {{20, 10, 60, 40}}},
        {"one past the edges", {{-10, 30, 50, 100}}},
        {"two that overlap", {{10, 10, 40, 30}, {30, 20, 40, 30}}},
        {"one over everything", {{-1, -1, 102, 62}}},
        {"one of no size", {{50, 30, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tw::Rect> strips;
        tw::outsideOf(screen, c.holes, strips);
        for (const tw::Rect& r : strips) {
            EXPECT_GE(r.x, screen.x);
            EXPECT_GE(r.y, screen.y);
            EXPECT_LE(r.x + r.width, screen.x + screen.width);
            EXPECT_LE(r.y + r.height, screen.y + screen.height);
        }
        auto inside = [](const tw::Rect& r, float x, float y) { return x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height; };
        for (float y = 0.5f; y < 60.f; y += 1.f)
            for (float x = 0.5f; x < 100.f; x += 1.f) {
                bool inHole = false;
                for (const tw::Rect& h : c.holes) inHole = inHole || inside(h, x, y);
                int in = 0;
                for (const tw::Rect& r : strips) in += inside(r, x, y) ? 1 : 0;
                ASSERT_EQ(in, inHole ? 0 : 1) << "at " << x << ", " << y;
            }
    }
}

TEST(PlainCore, TheFillReachesIntoTheEdgesAsFarAsItIsOneColourAcrossTheMiddle) {
    // A 32 × 32 panel: clear texels, a 2-texel outline, then the fill.
    // Its one-colour part starts a texel inside where the fill starts (bilinear filtering
    // reaches one texel), never further out than the border says.
    auto panel = [](int margin, int outline, bool spot) {
        std::vector<unsigned char> px(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = std::min({x, y, 31 - x, 31 - y});
                unsigned char* p = &px[(static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4];
                const unsigned char fill[4] = {255, 250, 240, 255}, line[4] = {200, 200, 220, 255}, clear[4] = {0, 0, 0, 0};
                const unsigned char* c = d < margin ? clear : d < margin + outline ? line : fill;
                std::copy(c, c + 4, p);
            }
        if (spot) px[(16 * 32 + 16) * 4] = 0;  // one texel off in the middle
        return px;
    };
    const struct {
        const char* what;
        int margin, outline;
        bool spot;
        glm::vec4 border;
        bool plain;
        glm::vec4 inset;
    } cases[] = {
        {"fill reaching into the edges", 3, 2, false, {10, 10, 10, 10}, true, {6, 6, 6, 6}},
        {"fill from the border on", 7, 2, false, {10, 10, 10, 10}, true, {10, 10, 10, 10}},
        {"an outline in the middle's filter ring", 8, 2, false, {10, 10, 10, 10}, false, {}},
        {"edges of other widths", 3, 2, false, {12, 8, 10, 6}, true, {6, 6, 6, 6}},
        {"a middle not of one colour", 3, 2, true, {10, 10, 10, 10}, false, {}},
        {"no border", 3, 2, false, {0, 0, 0, 0}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<tw::PlainCore> core = tw::plainCoreOf(panel(c.margin, c.outline, c.spot), 32, 32, c.border);
        ASSERT_EQ(core.has_value(), c.plain);
        if (!core) continue;
        EXPECT_EQ(core->inset, c.inset);
        EXPECT_NEAR(core->color.g, 250.f / 255.f, 1e-6f);
    }
}

TEST_F(UiPass, ALabelShowsItsNewTextAsSoonAsItChanges) {
    // "Tap" is laid out on the first frames; the typed words make it "Tap and more", whose ink
    // reaches far right of where "Tap" ends.
    const Picture p = shoot("typed", sceneWithDim(0));
    ASSERT_EQ(p.w, 1280);
    // The field: x 40..640, rows 720-380 .. 720-300 from the top. "Tap" at 44 px ends near x 140.
    int inkRight = 0;
    for (int y = 720 - 380 + 10; y < 720 - 300 - 10; ++y)
        for (int x = 200; x < 600; ++x)
            if (p.at(x, y)[0] < 80 && p.at(x, y)[1] < 80 && p.at(x, y)[2] < 80) ++inkRight;
    EXPECT_GT(inkRight, 300) << "the label still shows only its first text";
}

}  // namespace
