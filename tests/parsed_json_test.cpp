// Parsed asset files are kept for the process (json_cache.h). What a load builds must not
// depend on it: an edited file is read as it is now, a broken one fails every time, and a
// level loaded after another is the level a first load builds.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <typeinfo>

#include "platform/assets.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/material.h"
#include "platform/json_cache.h"
#include "platform/scene_object.h"
#include "replay/level_replay.h"
#include "test_support.h"

using namespace tw;

namespace {

TEST(ParsedJson, ATreeIsKeptOnlyForTheBytesItWasParsedFrom) {
    twtest::TempDir dir;
    const std::string file = (dir.path() / "piece.json").string();
    const std::string other = (dir.path() / "other" / "piece.json").string();
    const JsonTree first = parsedJson(file, R"({"speed": 1})");
    EXPECT_EQ(parsedJson(file, R"({"speed": 1})"), first);  // kept
    // Same length, one byte changed: parsed anew.
    EXPECT_EQ(parsedJson(file, R"({"speed": 2})")->at("speed"), 2);
    // The same bytes under another path are another file.
    EXPECT_EQ(parsedJson(other, R"({"speed": 3})")->at("speed"), 3);
    EXPECT_EQ(parsedJson(file, R"({"speed": 2})")->at("speed"), 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            parsedJson(file, R"({"speed": 2)");
            ADD_FAILURE() << "a broken file gave a tree on attempt " << attempt;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(parsedJson(file, R"({"speed": 1})")->at("speed"), 1);
    EXPECT_EQ(first->at("speed"), 1);  // a tree still held stays as it was
}

// Two asset folders with the same file names, each edited after a first load: every load
// builds what its own folder holds now, through the scene, template and material readers.
TEST(ParsedJson, EveryLoadBuildsWhatItsOwnFolderHoldsNow) {
    auto write = [](const twtest::TempDir& d, const std::string& tag, const std::string& color) {
        d.write("build.json", R"({"scenes": ["scenes/a.json"]})");
        d.write("scenes/a.json", R"({"objects": [{"name": "scene_)" + tag + R"(", "template": "piece"}]})");
        d.write("templates/piece.json", R"({"object": {"name": "piece_)" + tag + R"(", "tag": ")" + tag + R"("}})");
        d.write("materials/paint.json", R"({"color": [)" + color + R"(, 0, 0]})");
    };
    auto load = [](const twtest::TempDir& d, std::string& error) -> std::string {
        EngineConfig c;
        c.assetDirectory = d.path().string();
        Engine e(c);
        e.log().setStderrLevel(LogLevel::Error);
        e.log().addListener([&](LogLevel l, std::string_view s) {
            if (l == LogLevel::Error) error = s;
        });
        e.scenes().readBuildList();
        if (!e.scenes().loadScene(0)) return "not loaded";
        const SceneObject* o = e.world().roots(0).at(0);
        char red[32];
        std::snprintf(red, sizeof red, "%.2f", Graphics::of(e).material("paint")->color().r);
        return o->name() + " " + o->tag() + " " + red;
    };
    twtest::TempDir one, two;
    write(one, "1", "0.25");
    write(two, "2", "0.50");
    std::string error;
    EXPECT_EQ(load(one, error), "scene_1 1 0.25");
    EXPECT_EQ(load(two, error), "scene_2 2 0.50");
    write(one, "3", "0.75");
    EXPECT_EQ(load(one, error), "scene_3 3 0.75");
    EXPECT_EQ(load(two, error), "scene_2 2 0.50");
    one.write("templates/piece.json", R"({"object": {"name": "piece_3", "tag": "3"})");
    for (int attempt = 0; attempt < 2; ++attempt) {
        error.clear();
        EXPECT_EQ(load(one, error), "not loaded");
        EXPECT_NE(error.find((one.path() / "templates" / "piece.json").string()), std::string::npos) << error;
    }
    write(one, "4", "1.00");
    EXPECT_EQ(load(one, error), "scene_4 4 1.00");
}

// What is kept grows with the files read, not with the loads: levels played again, each in an
// engine of its own, keep no more.
TEST(ParsedJson, LevelsPlayedAgainKeepNoMore) {
    forgetParsedJson();
    auto playAll = [] {
        for (int level : {1, 2, 3}) {
            LevelPlay p(LevelPlay::Options{});
            ASSERT_TRUE(p.start(level, {}));
            p.step();
        }
    };
    playAll();
    const ParsedJsonKept once = parsedJsonKept();
    EXPECT_GT(once.files, 10u);
    playAll();
    playAll();
    const ParsedJsonKept thrice = parsedJsonKept();
    EXPECT_EQ(thrice.files, once.files);
    EXPECT_EQ(thrice.textBytes, once.textBytes);
}

// Every object of the loaded scenes, active or not, with its pose bits and component types.
std::vector<std::string> describe(Engine& e) {
    std::vector<std::string> lines;
    auto walk = [&](auto& self, const SceneObject& o, const std::string& at) -> void {
        const std::string path = at + "/" + o.name();
        std::string line = path + (o.activeSelf() ? " on" : " off");
        const Vec3 p = o.transform().position();
        const Quat q = o.transform().rotation();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            line += " " + std::to_string(bits);
        }
        for (const auto& c : o.components()) line += std::string(" ") + typeid(*c).name();
        lines.push_back(line);
        for (const SceneObject* child : o.children()) self(self, *child, path);
    };
    for (const SceneObject* root : e.world().roots(INT_MIN)) walk(walk, *root, "");
    for (const SceneObject* proto : e.assets().prototypes()) walk(walk, *proto, "prototype");
    return lines;
}

struct Played {
    std::vector<std::string> loaded;  // after the first frame
    std::string end;                  // the bodies at the win and one second after
    int frames = 0;
};

Played play(int level, bool afterAnother) {
    forgetParsedJson();
    if (afterAnother) {
        LevelPlay other(LevelPlay::Options{});
        EXPECT_TRUE(other.start(level - 1, {}));
        for (int f = 0; f < 60; ++f) other.step();
    }
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    const LevelSolution s = readSolution(Engine::defaultAssetDirectory() + name);
    LevelPlay p(LevelPlay::Options{});
    Played r;
    if (!p.start(level, s.taps)) return r;
    p.step();
    r.loaded = describe(p.engine());
    int decidedAt = -1;
    for (r.frames = 1; r.frames < 30 * 120 && (decidedAt < 0 || r.frames < decidedAt + 60); ++r.frames) {
        p.step();
        if (decidedAt < 0 && p.decided()) {
            decidedAt = r.frames;
            r.end = worldStateHash(p.engine());
        }
    }
    r.end += " " + worldStateHash(p.engine());
    return r;
}

TEST(ParsedJson, ALevelLoadedAfterAnotherIsTheLevelAFirstLoadBuilds) {
    for (int level : {4, 14, 30}) {
        const Played first = play(level, false), after = play(level, true);
        ASSERT_FALSE(first.loaded.empty()) << "level " << level << " did not load";
        ASSERT_EQ(first.loaded.size(), after.loaded.size()) << "level " << level;
        for (std::size_t i = 0; i < first.loaded.size(); ++i)
            ASSERT_EQ(first.loaded[i], after.loaded[i]) << "level " << level << ", object " << i;
        EXPECT_EQ(first.end, after.end) << "level " << level;
        EXPECT_EQ(first.frames, after.frames) << "level " << level;
    }
}

}  // namespace
