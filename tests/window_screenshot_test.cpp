// The windowed game under Xvfb: a screenshot of the test scene shows the scene, a known
// object in its colour where the camera must see it, and text where the labels are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine.h"
#include "platform/graphics/camera.h"
#include "platform/ui/rect_transform.h"
#include "test_support.h"
#include "window_support.h"

using namespace tw;
namespace fs = std::filesystem;

namespace {

using twtest::Picture;
using twtest::readPng;

// An asset folder that is the shipped one with the test scene as its only scene.
class TestAssets {
public:
    TestAssets() {
        for (const auto& entry : fs::directory_iterator(Engine::defaultAssetDirectory()))
            if (entry.is_directory()) fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
        dir.write("build.json", R"({"scenes": ["scenes/test_render.json"]})");
    }
    twtest::TempDir dir;
};

class Screenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!twtest::haveXvfbRun()) return;
        assets_ = new TestAssets();
        glShot_ = shoot("gl", "");
        esShot_ = shoot("es", "TAPWORKS_GL=es ");
    }
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
    }
    void SetUp() override {
        TW_SKIP_WITHOUT_XVFB();
    }

    static std::string shoot(const std::string& name, const std::string& env) {
        const fs::path dir = assets_->dir.path();
        const std::string png = (dir / (name + ".png")).string(), log = (dir / (name + ".log")).string();
        // Under AddressSanitizer the GL driver and D-Bus leave allocations behind at exit, in
        // modules already unloaded; leak reports of this child would only be about them.
        const std::string cmd = env + twtest::windowedCommand("--assets " + dir.string() + " --prefs " + (dir / (name + ".sqlite")).string() +
                                                              " --log " + log + " --screenshot " + png + " --seconds 1.5 >" + log + ".out 2>&1");
        const int rc = std::system(cmd.c_str());
        if (rc != 0) {
            std::ifstream in(log + ".out");
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ADD_FAILURE() << "the game failed (" << rc << "): " << cmd << "\n" << all;
        }
        return png;
    }

    // The test scene as the game laid it out, built headless at the same size.
    struct Layout {
        Vec2 marker{0.f};
        Rect greeting, hello, fps;
    };
    static Layout layout() {
        EngineConfig c;
        c.assetDirectory = assets_->dir.path().string();
        c.screenSize = Vec2(1280, 720);
        Engine e(c);
        e.log().setStderrLevel(LogLevel::Error);
        e.scenes().readBuildList();
        EXPECT_TRUE(e.scenes().loadScene(0));
        for (int i = 0; i < 3; ++i) {
            e.input().beginFrame();
            e.frame();
        }
        Layout l;
        Camera* cam = Camera::main(e);
        SceneObject* marker = e.world().find("Marker");
        if (cam && marker) {
            const Vec3 s = cam->worldToScreenPoint(marker->transform().position());
            l.marker = Vec2(s.x, 720.f - s.y);
        }
        auto rectOf = [&](const char* path) {
            SceneObject* o = e.world().findPath(path);
            Rect r = o && o->getComponent<RectTransform>() ? o->getComponent<RectTransform>()->screenRect() : Rect{};
            return Rect{r.x, 720.f - r.y - r.height, r.width, r.height};  // to picture rows
        };
        l.greeting = rectOf("Canvas/Panel/Greeting");
        l.hello = rectOf("Canvas/Panel/Hello");
        l.fps = Rect{640, 40, 640, 28};  // the frame-rate readout: left w/2, top 40, font 2h/50
        return l;
    }

    template <class Pred>
    static int count(const Picture& p, const Rect& r, Pred pred) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (x >= 0 && y >= 0 && x < p.w && y < p.h && pred(p.at(x, y))) ++n;
        return n;
    }

    static TestAssets* assets_;
    static std::string glShot_, esShot_;
};

TestAssets* Screenshot::assets_ = nullptr;
std::string Screenshot::glShot_, Screenshot::esShot_;

TEST_F(Screenshot, ShowsTheSceneTheMarkerAndTheLabels) {
    Picture p;
    ASSERT_TRUE(readPng(glShot_, p)) << glShot_;
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    // Not blank: many colours, and the sky's colour is far from everywhere.
    std::set<int> colours;
    for (std::size_t i = 0; i < p.rgb.size(); i += 3)
        colours.insert((p.rgb[i] >> 3) << 10 | (p.rgb[i + 1] >> 3) << 5 | (p.rgb[i + 2] >> 3));
    EXPECT_GT(colours.size(), 500u);

    const Layout l = layout();
    // The unlit red marker cube, at its projected centre.
    ASSERT_GT(l.marker.x, 0.f);
    for (int dy = -3; dy <= 3; dy += 3)
        for (int dx = -3; dx <= 3; dx += 3) {
            const unsigned char* c = p.at(static_cast<int>(l.marker.x) + dx, static_cast<int>(l.marker.y) + dy);
            EXPECT_TRUE(c[0] > 235 && c[1] < 20 && c[2] < 20)
                << "marker pixel " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << " at " << l.marker.x + dx
                << "," << l.marker.y + dy;
        }

    // Text: ink strokes on the white panel inside each label's rectangle, and not a block.
    const auto area = [](const Rect& r) { return static_cast<int>(r.width * r.height); };
    ASSERT_GT(area(l.greeting), 0);
    const int ink = count(p, l.greeting, [](const unsigned char* c) { return c[0] < 120 && c[1] < 120 && c[2] < 150; });
    EXPECT_GT(ink, area(l.greeting) / 50) << "no dark text in the greeting label";
    EXPECT_LT(ink, area(l.greeting) / 3);
    const int pink = count(p, l.hello, [](const unsigned char* c) { return c[0] > 200 && c[1] < 150 && c[2] > 110 && c[2] < 200; });
    EXPECT_GT(pink, area(l.hello) / 60) << "no pink text in the Cyrillic label";
    EXPECT_LT(pink, area(l.hello) / 3);
    // Just right of the label, the panel is plain white.
    const Rect margin{l.greeting.x + l.greeting.width + 2, l.greeting.y, 6, l.greeting.height};
    EXPECT_EQ(count(p, margin, [](const unsigned char* c) { return c[0] < 200; }), 0);

    // The immediate-mode frame-rate label: black glyphs.
    const int black = count(p, l.fps, [](const unsigned char* c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; });
    EXPECT_GT(black, 150) << "no frame-rate readout";
}

TEST_F(Screenshot, GlesContextDrawsTheSamePicture) {
    Picture gl, es;
    ASSERT_TRUE(readPng(glShot_, gl));
    ASSERT_TRUE(readPng(esShot_, es)) << "the GLES run made no screenshot";
    ASSERT_EQ(gl.rgb.size(), es.rgb.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < gl.rgb.size(); ++i)
        if (std::abs(int(gl.rgb[i]) - int(es.rgb[i])) > 3) ++differ;
    EXPECT_LT(differ, gl.rgb.size() / 1000) << "GL and GLES pictures differ in " << differ << " channels";
}

// With no --log, the windowed game logs beside the store it was given, not in the player's
// data folder (a test or benchmark run must leave that alone).
TEST(WindowedLog, GoesBesideTheStoreItWasGiven) {
    TW_SKIP_WITHOUT_XVFB();
    twtest::TempDir dir;
    const fs::path store = dir.path() / "saves" / "prefs.sqlite";
    fs::create_directory(store.parent_path());
    const std::string out = (dir.path() / "run.out").string();
    const std::string cmd = twtest::windowedCommand("--prefs " + store.string() + " --seconds 0.3 >" + out + " 2>&1");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(store.parent_path() / "tapworks.log");
    ASSERT_TRUE(in) << "no tapworks.log beside " << store;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("scene 0 loaded"), std::string::npos) << text;
    EXPECT_EQ((fs::status(store.parent_path() / "tapworks.log").permissions() & fs::perms::group_all), fs::perms::none);
}

}  // namespace
