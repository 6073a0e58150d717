// The sun's shadow map under Xvfb: where only some casters move, just the part of the map
// they covered before and cover now is drawn again, and the picture is the one a whole
// redraw gives; TAPWORKS_SHADOWS=check compares every kept or partly drawn map with a whole
// redraw, texel for texel, while levels are played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/window/window_session.h"
#include "test_support.h"
#include "window_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShadowMapParts : public ::testing::Test {
protected:
    void SetUp() override {
        TW_SKIP_WITHOUT_XVFB();
        for (const auto& entry : fs::directory_iterator(tw::Engine::defaultAssetDirectory()))
            if (entry.is_directory() && entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
    }

    twtest::Picture shoot(const std::string& name, const std::string& scene, double seconds, const std::string& env = "") {
        dir.write("scenes/" + name + ".json", scene);
        dir.write("build.json", R"({"scenes": ["scenes/)" + name + R"(.json"]})");
        const fs::path png = dir.path() / (name + ".png"), log = dir.path() / (name + ".log");
        const std::string cmd = env + " " + twtest::windowedCommand("--assets " + dir.path().string() + " --prefs " +
                                (dir.path() / (name + ".sqlite")).string() + " --log " + log.string() + " --screenshot " +
                                png.string() + " --seconds " + std::to_string(seconds) + " >" + log.string() + ".out 2>&1");
        twtest::Picture p;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_TRUE(readPng(png.string(), p)) << png;
        return p;
    }

    // Runs the game windowed at a small size on `dir`'s assets (the shipped ones with
    // `shipped`); the log it wrote.
    std::string run(const std::string& args, const std::string& env, bool shipped = false) {
        const fs::path log = dir.path() / "run.log";
        // A run ending in a screenshot goes flat out instead of at the clock's pace.
        const std::string cmd = env + " " + twtest::windowedCommand((shipped ? "" : "--assets " + dir.path().string() + " ") + "--prefs " +
                                                                    (dir.path() / "run.sqlite").string() + " --log " + log.string() +
                                                                    " --size 640x360 --events --screenshot " +
                                                                    (dir.path() / "run.png").string() + " " + args + " >" +
                                                                    log.string() + ".out 2>&1");
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return textOf(log);
    }

    twtest::TempDir dir;
};

TEST_F(ShadowMapParts, OnlyWhereCastersMovedIsDrawnAgainAndThePictureIsTheWholeRedrawsOwn) {
    // The render test scene under a still camera, with two boxes falling (one fast by the
    // second moment): each frame their old and new shadows are drawn again in the
    // map, nothing else is. A part too small leaves a ghost of a shadow where a box was, or
    // cuts one off where it is now; that shows against the picture of whole redraws.
    std::ifstream in(tw::Engine::defaultAssetDirectory() + "/scenes/test_render.json");
    json scene = json::parse(in);
    scene["objects"].push_back({{"name", "Faller"},
                                {"position", {-1.0, 14.0, 0.0}},
                                {"rotation", {10, 30, 0}},
                                {"components",
                                 {{{"type", "MeshFilter"}, {"mesh", "cube"}},
                                  {{"type", "MeshRenderer"}, {"materials", {"test_marker_red"}}},
                                  {{"type", "BoxCollider"}},
                                  {{"type", "Rigidbody"}, {"mass", 1}}}}});
    scene["objects"].push_back({{"name", "Tumbler"},
                                {"position", {1.5, 3.5, -1.0}},
                                {"rotation", {35, 0, 20}},
                                {"scale", {0.6, 1.4, 0.6}},
                                {"components",
                                 {{{"type", "MeshFilter"}, {"mesh", "cube"}},
                                  {{"type", "MeshRenderer"}, {"materials", {"tile_stone"}}},
                                  {{"type", "BoxCollider"}},
                                  {{"type", "Rigidbody"}, {"mass", 1}}}}});
    for (const double seconds : {0.7, 1.5}) {
        SCOPED_TRACE("at " + std::to_string(seconds) + " s");
        const twtest::Picture part = shoot("part", scene.dump(), seconds),
                              whole = shoot("whole", scene.dump(), seconds, "TAPWORKS_SHADOWS=whole");
        ASSERT_EQ(part.w, whole.w);
        ASSERT_EQ(part.rgb.size(), whole.rgb.size());
        int differ = 0;
        for (std::size_t i = 0; i < part.rgb.size(); ++i) differ += part.rgb[i] != whole.rgb[i] ? 1 : 0;
        EXPECT_EQ(differ, 0);
        EXPECT_NE(textOf(dir.path() / "part.log").find("shadow map drawn again only where casters moved"), std::string::npos);
        EXPECT_EQ(textOf(dir.path() / "whole.log").find("shadow map drawn again only where casters moved"), std::string::npos);
    }
}

// The check's summary line: maps compared, of them drawn in part, and how many differed.
struct CheckSummary {
    long compared = -1, inPart = -1, differed = -1;
};

CheckSummary checkSummaryOf(const std::string& log) {
    CheckSummary s;
    const std::string head = "shadow map check: ";
    const std::size_t at = log.rfind(head);
    if (at == std::string::npos) return s;
    char tail[16] = {};
    if (std::sscanf(log.c_str() + at + head.size(), "%ld maps kept or drawn in part (%ld in part) compared with a whole redraw, %ld %15s",
                    &s.compared, &s.inPart, &s.differed, tail) != 4 ||
        std::string(tail) != "differed")
        return CheckSummary{};
    return s;
}

TEST_F(ShadowMapParts, AFallingBoxLeavingTheMapAndBoxesComingToRestLeaveTheMapAsAWholeRedrawWould) {
    // Boxes tumbling onto the floor (drawn in part while the rest stands), one dropping past
    // the floor's edge and out of the sun's box, one far off that never reaches the map.
    std::ifstream in(tw::Engine::defaultAssetDirectory() + "/scenes/test_render.json");
    json scene = json::parse(in);
    const auto box = [](const std::string& name, json position, json rotation, json scale) {
        return json{{"name", name},
                    {"position", position},
                    {"rotation", rotation},
                    {"scale", scale},
                    {"components",
                     {{{"type", "MeshFilter"}, {"mesh", "cube"}},
                      {{"type", "MeshRenderer"}, {"materials", {"tile_stone"}}},
                      {{"type", "BoxCollider"}},
                      {{"type", "Rigidbody"}, {"mass", 1}}}}};
    };
    scene["objects"].push_back(box("Tumbler", {1.5, 3.5, -1.0}, {35, 0, 20}, {0.6, 1.4, 0.6}));
    scene["objects"].push_back(box("Faller", {-1.0, 9.0, 0.0}, {10, 30, 0}, {1, 1, 1}));
    scene["objects"].push_back(box("Sinker", {14.0, 2.0, 3.0}, {0, 45, 15}, {0.8, 0.8, 0.8}));
    scene["objects"].push_back(box("FarOff", {60.0, 30.0, 60.0}, {0, 0, 0}, {1, 1, 1}));
    dir.write("scenes/falls.json", scene.dump());
    dir.write("build.json", R"({"scenes": ["scenes/falls.json"]})");
    const std::string log = run("--seconds 4", "TAPWORKS_SHADOWS=check");
    const CheckSummary s = checkSummaryOf(log);
    EXPECT_GT(s.inPart, 20) << log;
    EXPECT_EQ(s.differed, 0) << log;
    EXPECT_EQ(log.find("texels differ"), std::string::npos) << log;
}

TEST_F(ShadowMapParts, CastersSwappedComingGoingAndCreepingUnderResizesAndACameraOnTheMoveLeaveTheMapAsAWholeRedrawWould) {
    // Driven frame by frame in this process under Xvfb (the test starts itself again there),
    // so the scene can be changed between frames the way no level script can.
    if (!std::getenv("TAPWORKS_SHADOW_TEST_UNDER_XVFB")) {
        const fs::path out = dir.path() / "child.out";
        const std::string cmd = "TAPWORKS_SHADOW_TEST_UNDER_XVFB=1 TAPWORKS_SHADOWS=check ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 "
                                "xvfb-run -a -s \"-screen 0 1280x720x24\" " +
                                fs::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=ShadowMapParts.CastersSwappedComingGoingAndCreepingUnderResizesAndACameraOnTheMoveLeaveTheMapAsAWholeRedrawWould >" +
                                out.string() + " 2>&1";
        // SDL draws off screen when another xvfb-run took the display in between: run again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(std::system(cmd.c_str()), 0) << textOf(out);
            if (textOf(out).find("SDL could not reach the X server") == std::string::npos) break;
        }
        EXPECT_NE(textOf(out).find("[  PASSED  ] 1 test"), std::string::npos) << textOf(out);
        return;
    }
    std::ifstream in(tw::Engine::defaultAssetDirectory() + "/scenes/test_render.json");
    json scene = json::parse(in);
    const auto cube = [](const std::string& name, json position, json scale) {
        return json{{"name", name},
                    {"position", position},
                    {"scale", scale},
                    {"components", {{{"type", "MeshFilter"}, {"mesh", "cube"}}, {{"type", "MeshRenderer"}, {"materials", {"tile_stone"}}}}}};
    };
    scene["objects"].push_back(cube("Spinner", {-1.0, 1.5, 2.0}, {0.5, 1.5, 0.5}));
    scene["objects"].push_back(cube("Creeper", {1.0, 1.2, 4.0}, {1.0, 0.4, 1.0}));
    dir.write("scenes/moves.json", scene.dump());
    dir.write("build.json", R"({"scenes": ["scenes/moves.json"]})");
    tw::RunOptions o;
    o.assetDir = dir.path().string();
    o.prefsPath = (dir.path() / "run.sqlite").string();
    o.logPath = (dir.path() / "run.log").string();
    o.width = 640, o.height = 360;
    int whole = 0, parts = 0, kept = 0;
    std::vector<std::pair<int, int>> sizes;
    {
        tw::WindowSession session(o);
        std::string error;
        ASSERT_TRUE(session.open(error, false)) << error;
        if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") GTEST_SKIP() << "SDL could not reach the X server";
        tw::Engine& e = session.engine();
        tw::World& w = e.world();
        tw::SceneObject* spinner = w.find("Spinner");
        tw::SceneObject* creeper = w.find("Creeper");
        tw::SceneObject* marker = w.find("Marker");
        tw::SceneObject* camera = w.find("Main Camera");
        tw::SceneObject* sun = w.find("Sun");
        ASSERT_TRUE(spinner && creeper && marker && camera && sun);
        tw::SceneObject* copy = nullptr;
        tw::SceneObject* extra = nullptr;
        const tw::Vec3 eye = camera->transform().position();
        for (int f = 0; f < 340; ++f) {
            // One caster always on the move, so every other change lands on a map drawn in part.
            if (f < 300) {
                spinner->transform().setPosition(tw::Vec3(-1.f + 0.02f * static_cast<float>(f % 100), 1.5f, 2.f));
                spinner->transform().setLocalEulerAngles(tw::Vec3(0.f, 3.f * static_cast<float>(f), 10.f));
            }
            // Under half a texel a frame, while the part drawn around the spinner reaches it.
            if (f >= 20 && f < 90) creeper->transform().setPosition(tw::Vec3(1.f - 0.004f * static_cast<float>(f - 20), 1.2f, 4.f));
            if (f == 30) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 900, 420);
            if (f == 100) {  // swapped: as many casters of the same mesh, one gone, one new elsewhere
                copy = &w.instantiate(*marker, tw::Vec3(-3.f, 0.8f, 7.f), marker->transform().rotation());
                w.destroyImmediate(*marker);
            }
            if (f == 130) copy->transform().setPosition(tw::Vec3(300.f, 0.8f, 7.f));  // out of the sun's box
            if (f == 140) copy->transform().setPosition(tw::Vec3(-3.f, 0.8f, 8.f));
            if (f == 160) extra = &w.instantiate(*copy, tw::Vec3(3.f, 2.f, 2.f), copy->transform().rotation());
            if (f == 190) w.destroyImmediate(*extra);
            // Across the map's edge: 17 units either way of the box's centre.
            if (f >= 200 && f < 215) copy->transform().setPosition(tw::Vec3(-14.f - 0.3f * static_cast<float>(f - 200), 0.8f, 16.f));
            // The camera slides (the map kept, then fitted again past its slack), then turns.
            if (f >= 220 && f < 250) camera->transform().setPosition(eye + tw::Vec3(0.03f * static_cast<float>(f - 220), 0.f, 0.f));
            if (f == 260) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 480, 640);
            if (f == 280) camera->transform().setLocalEulerAngles(camera->transform().localEulerAngles() + tw::Vec3(0.f, 25.f, 0.f));
            if (f == 320) sun->transform().setLocalEulerAngles(sun->transform().localEulerAngles() + tw::Vec3(5.f, 0.f, 0.f));
            e.input().beginFrame();
            session.pollEvents();
            session.stepGame();
            session.drawScene();
            const tw::RenderStats& st = tw::Graphics::of(e).stats();
            parts += st.shadowMapPart ? 1 : 0;
            whole += st.shadowMapDrawn && !st.shadowMapPart ? 1 : 0;
            kept += st.shadowMapDrawn ? 0 : 1;
            session.drawUi();
            session.present();
            if (sizes.empty() || sizes.back() != std::make_pair(session.width(), session.height()))
                sizes.emplace_back(session.width(), session.height());
        }
    }
    const std::string log = textOf(dir.path() / "run.log");
    const CheckSummary s = checkSummaryOf(log);
    EXPECT_EQ(s.differed, 0) << log;
    EXPECT_EQ(log.find("texels differ"), std::string::npos) << log;
    EXPECT_EQ(s.inPart, parts);
    EXPECT_GT(parts, 150);
    EXPECT_GT(whole, 4);  // first frame, caster set changes, the camera's refits, the sun
    EXPECT_GT(kept, 10);  // the last frames, nothing moving
    const std::vector<std::pair<int, int>> expected = {{640, 360}, {900, 420}, {480, 640}};
    EXPECT_EQ(sizes, expected);
}

// Shipped levels played by their recorded solutions to three seconds past the win: ropes,
// swinging and sliding platforms, bridges, zones that show and hide their blocks, the camera
// following the ball (the map refitted as it goes), then the win screen over a level that
// keeps moving.
struct LevelCase {
    int level;
    double seconds;
    const char* what;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << " (" << c.what << ")"; }

class ShadowMapCheck : public ShadowMapParts, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ShadowMapCheck, EveryMapKeptOrDrawnInPartIsTheWholeRedrawsOwn) {
    const LevelCase& c = GetParam();
    SCOPED_TRACE(c.what);
    char solution[64];
    std::snprintf(solution, sizeof solution, "/solutions/level_%02d.txt", c.level);
    const std::string log = run("--scene " + std::to_string(c.level) + " --script " + tw::Engine::defaultAssetDirectory() + solution +
                                    " --seconds " + std::to_string(c.seconds),
                                "TAPWORKS_SHADOWS=check", true);
    ASSERT_NE(textOf(dir.path() / "run.log.out").find(R"("event":"win")"), std::string::npos) << "the solution no longer wins";
    const CheckSummary s = checkSummaryOf(log);
    EXPECT_GT(s.inPart, 100) << log;
    EXPECT_EQ(s.differed, 0) << log;
    EXPECT_EQ(log.find("texels differ"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowMapCheck,
                         ::testing::Values(LevelCase{7, 16.6, "platforms under the ball's path"},
                                           LevelCase{10, 15, "ropes swinging all along"},
                                           LevelCase{13, 14.5, "zones showing and hiding blocks"},
                                           LevelCase{20, 19.6, "platforms and a zone, the busiest level"},
                                           LevelCase{23, 15, "platforms going to and fro after the win"}),
                         [](const ::testing::TestParamInfo<LevelCase>& i) { return "Level" + std::to_string(i.param.level); });

}  // namespace
