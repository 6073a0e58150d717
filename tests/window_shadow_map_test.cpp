// The sun's shadow map under Xvfb: where only some casters move, just the part of the map
// they covered before and cover now is drawn again, and the picture is the one a whole
// redraw gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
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

}  // namespace
