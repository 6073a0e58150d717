// Asset files made to break the loaders: numbers that overflow, nesting far past any real
// scene, names megabytes long. Each must give an AssetError naming the file and field and
// leave what was loaded as it was.
#include <gtest/gtest.h>

#include "level/AwardsTime.h"
#include "platform/anim/animator_controller.h"
#include "platform/graphics/graphics.h"
#include "platform/json_checks.h"
#include "platform/registry.h"
#include "test_support.h"

using namespace tw;

namespace {

// Writes broken asset files into a test engine's folder and checks how each loader refuses them.
// Small string helpers build the nesting and wrap single fields in a scene, and LimitProbe gives
// those scenes fields of several kinds to overflow. The fixture loads a good scene first, so a
// refused one can be checked against a world that must still hold "keep". Scene loads report
// through their return value and the log, which a listener captures; the loaders of materials,
// meshes, animators and the build list throw AssetError instead. The number checks at the end run
// without an engine.
class LimitProbe : public Component {
public:
    int count = 0;
    float speed = 0.f;
    // Two lists deep when valid. Errors give the index at both levels: [[1, 2e39]] is reported as
    // item 0, item 1.
    std::vector<std::vector<float>> grid;
    MaterialPtr material;
    MeshPtr mesh;
    AwardsTime best;
    // These names are the JSON keys the cases write and the names the expected messages quote, so
    // a rename must be made in both places.
    static void describe(TypeBuilder<LimitProbe>& t) {
        t.field("count", &LimitProbe::count)
            .field("speed", &LimitProbe::speed)
            .field("grid", &LimitProbe::grid)
            .field("material", &LimitProbe::material)
            .field("mesh", &LimitProbe::mesh)
            .field("best", &LimitProbe::best);
    }
};
TW_COMPONENT(LimitProbe);

// Repeats `open`, then `inner` once, then `close` as often: nested(2, "[", "1", "]") gives [[1]],
// and zero levels give `inner` alone. It loops instead of recursing, so 100000 levels use no stack
// here.
std::string nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

// An object with `levels` levels of children in all.
std::string deepObjects(int levels) {
    // The leaf is itself a level, hence levels - 1. Each wrapped object adds two JSON levels, its
    // braces and its children list, so 257 objects make 2 + 256 * 2 + 1 = 515 JSON levels. That
    // stays under 600 and reaches the object limit, while 20000 objects hit the JSON limit first.
    return R"({"objects": [)" + nested(levels - 1, R"({"name": "x", "children": [)", R"({"name": "leaf"})", "]}") + "]}";
}

// `fields` follows a comma, so it must hold at least one member and no trailing comma.
std::string probe(const std::string& fields) {
    return R"({"objects": [{"name": "x", "components": [{"type": "LimitProbe", )" + fields + "}]}]}";
}

struct HostileAssets : ::testing::Test {
    twtest::TestEngine e;
    void SetUp() override {
        // Index 0 is the good scene and index 1 the bad one, which each test writes just before
        // loading it.
        e.dir.write("build.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json"]})");
        e.dir.write("scenes/good.json", R"({"objects": [{"name": "keep"}]})");
        // "../materials/plain" leads back to this existing file, so its refusal must come from the
        // path rule and not from a missing file.
        e.dir.write("materials/plain.json", R"({"color": [1, 1, 1]})");
        e->scenes().readBuildList();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no case runs without the
        // "keep" world.
        ASSERT_TRUE(e->scenes().loadScene(0));
    }
};

TEST_F(HostileAssets, SceneFilesAreRefusedWithFileAndFieldAndTheGameStaysAsItWas) {
    // 10 * 1024 * 1024 is the 10485760 bytes that the expected messages quote.
    const std::string huge(10 * 1024 * 1024, 'm');
    struct Case {
        std::string scene;
        std::string expected;
    } cases[] = {
        {R"({"objects": [{"name": "x", "position": [1e999, 0, 0]}]})", "number overflow"},
        {probe(R"("speed": 1e999)"), "number overflow"},
        {deepObjects(20000), "nested deeper than 600 levels"},
        {deepObjects(257), "objects nested deeper than 256 levels"},
        {probe(R"("grid": )" + nested(100000, "[", "1", "]")), "nested deeper than 600 levels"},
        {probe(R"("grid": )" + nested(65, "[", "1", "]")), "field 'grid': value nested deeper than 64 levels"},
        {probe(R"("material": ")" + huge + "\""), "field 'material': a material name is 10485760 bytes long"},
        {probe(R"("mesh": ")" + huge + "\""), "field 'mesh': a mesh name is 10485760 bytes long"},
        {probe(R"("material": "../materials/plain")"), "field 'material': a material name must stay inside"},
        {probe(R"("speed": 3.5e38)"), "field 'speed': expected number (finite"},
        {probe(R"("speed": -1e300)"), "field 'speed': expected number (finite"},
        {probe(R"("grid": [[1, 2e39]])"), "field 'grid': item 0: item 1: expected number (finite"},
        {probe(R"("count": 9223372036854775807)"), "field 'count': expected integer (32-bit"},
        {probe(R"("count": 2147483648)"), "field 'count': expected integer (32-bit"},
        {probe(R"("count": -2147483649)"), "field 'count': expected integer (32-bit"},
        {probe(R"("best": {"minutes": 9223372036854775807})"), "field 'best': 'minutes' must be an integer"},
        {probe(R"("best": {"minutes": 4000000})"), "field 'best': the time adds up to more than"},
        {R"({"objects": [{"name": "x", "scale": [1, 4e38, 1]}]})", "object 'x': transform: expected a finite number"},
        {R"({"objects": [{"name": ")" + std::string(5000, 'n') + R"("}]})", "field 'name': 5000 bytes long"},
        {R"({"objects": [{"name": "x", "tag": ")" + std::string(5000, 't') + R"("}]})", "field 'tag'"},
    };
    std::string lastError;
    // The lambda holds a reference to the local lastError, so it must be removed before the test
    // returns.
    const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Error) lastError = s;
    });
    for (const auto& c : cases) {
        e.dir.write("scenes/bad.json", c.scene);
        // Without this, a message left from the case before could satisfy the checks below.
        lastError.clear();
        EXPECT_FALSE(e->scenes().loadScene(1)) << c.expected;
        EXPECT_NE(lastError.find("bad.json"), std::string::npos) << lastError.substr(0, 300);
        EXPECT_NE(lastError.find(c.expected), std::string::npos)
            << "wanted '" << c.expected << "' in: " << lastError.substr(0, 300);
        // Two cases carry a 10 MB name, so a message that quoted the value in full would fail
        // here.
        EXPECT_LT(lastError.size(), 2000u) << "an error line stays short: " << lastError.substr(0, 300);
        EXPECT_NE(e->world().find("keep"), nullptr);
        // The bad scenes name their root "x"; finding it would mean that part of a refused scene
        // was built.
        EXPECT_EQ(e->world().find("x"), nullptr);
        EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
    }
    e->log().removeListener(id);
    // The deepest scene the limits allow still loads.
    e.dir.write("scenes/bad.json", deepObjects(256));
    // The limit is inclusive: 256 levels load, and 257 were refused above.
    EXPECT_TRUE(e->scenes().loadScene(1)) << lastError.substr(0, 300);
}

TEST_F(HostileAssets, TemplatesCountTowardsTheDepthAndObjectLimits) {
    // 200 levels of template inside 100 levels of scene: 300 in the world.
    e.dir.write("templates/tall.json", R"({"object": )" + nested(199, R"({"name": "t", "children": [)", R"({"name": "top"})", "]}") + "}");
    // Neither file passes 256 levels by itself. Only the tree with the template put in place does,
    // so the depth has to be counted across both.
    e.dir.write("scenes/bad.json", R"({"objects": [)" +
                                       nested(99, R"({"name": "x", "children": [)", R"({"name": "leaf", "template": "tall"})", "]}") +
                                       "]}");
    EXPECT_FALSE(e->scenes().loadScene(1));
    // A 1,000-object template placed 101 times builds more than 100,000 objects.
    std::string wide = R"({"object": {"name": "wide", "children": [)";
    // 999 children and their root make the 1,000 objects. The comma is left out before the first
    // child, as JSON allows none there.
    for (int i = 0; i < 999; ++i) wide += std::string(i ? "," : "") + R"({"name": "c"})";
    e.dir.write("templates/wide.json", wide + "]}}");
    std::string many = R"({"objects": [)";
    // 101 copies are the fewest that pass the limit, since 100 * 1,000 is exactly 100000.
    for (int i = 0; i < 101; ++i) many += std::string(i ? "," : "") + R"({"name": "x", "template": "wide"})";
    e.dir.write("scenes/bad.json", many + "]}");
    std::string lastError;
    // Added after the depth case, so only errors of the second load are captured.
    const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Error) lastError = s;
    });
    EXPECT_FALSE(e->scenes().loadScene(1));
    EXPECT_NE(lastError.find("more than 100000 objects"), std::string::npos) << lastError;
    e->log().removeListener(id);
    EXPECT_NE(e->world().find("keep"), nullptr);
}

TEST_F(HostileAssets, EveryOtherLoaderRefusesOverflowingNumbers) {
    struct Case {
        std::string file, text, expected;
        // Each loader has its own call and return type; wrapping them as void() lets one loop run
        // them all.
        std::function<void()> load;
    } cases[] = {
        {"materials/m.json", R"({"color": [1e999, 0, 0]})", "number overflow",
         [&] { Graphics::of(*e).material("m"); }},
        {"materials/m.json", R"({"color": [1, 0, 0], "floats": {"_Glow": 1e39}})", "field 'floats._Glow'",
         [&] { Graphics::of(*e).material("m"); }},
        {"materials/m.json", R"({"tiling": [1e39, 1]})", "field 'tiling'", [&] { Graphics::of(*e).material("m"); }},
        {"meshes/q.json", R"({"vertices": [[0,0,0],[1,0,0],[0,5e38,0]], "triangles": [0,1,2]})",
         "field 'vertices': item 2", [&] { Graphics::of(*e).sharedMesh("q"); }},
        {"animators/a.json",
         R"({"clips": {"c": {"tracks": [{"path": "", "property": "localScale", "keys": [[0, [1, 1, 1]], [1e39, [2, 2, 2]]]}]}},
             "layers": [{"states": [{"name": "s", "clip": "c"}]}]})",
         "keys[1]", [&] { loadAnimatorController(e->assets(), "a"); }},
        {"animators/a.json", R"({"layers": [{"states": [{"name": "s", "speed": 1e39}]}]})", "speed",
         [&] { loadAnimatorController(e->assets(), "a"); }},
        {"build.json", R"({"scenes": ["a"], "x": 1e999})", "number overflow", [&] { e->scenes().readBuildList(); }},
        {"build.json", "[" + nested(700, "[", "", "]") + "]", "nested deeper", [&] { e->scenes().readBuildList(); }},
    };
    for (auto& c : cases) {
        // Several cases reuse a path, so they pass only if a refused file is read again on the
        // next request.
        e.dir.write(c.file, c.text);
        try {
            c.load();
            // Records the missing exception and goes on with the remaining cases.
            ADD_FAILURE() << c.file << " loaded: " << c.text.substr(0, 100);
        } catch (const AssetError& err) {
            const std::string what = err.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << "wanted '" << c.expected << "' in: " << what;
        }
    }
    EXPECT_EQ(e->scenes().sceneCountInBuildSettings(), 2);  // the failed build lists changed nothing
}

TEST_F(HostileAssets, LocalizationTablesThatOverflowAreRefusedAndTheOldOnesKept) {
    e.dir.write("localization/L.json", R"({"languages": ["English"], "keys": {"hi": {"English": "Hi"}}})");
    ASSERT_TRUE(e->localization().readTables("L"));
    e->localization().setLanguage("English");
    // The first table is well formed apart from its number and has no keys, so "hi" would lose its
    // text if it replaced the old one. It is wrapped in std::string because both list items need
    // the same type.
    for (const std::string& bad : {std::string(R"({"languages": ["English"], "keys": {}, "n": 1e999})"),
                                   "{\"languages\": " + nested(1000, "[", "", "]") + "}"}) {
        e.dir.write("localization/L.json", bad);
        EXPECT_FALSE(e->localization().readTables("L"));
        EXPECT_EQ(e->localization().text("hi"), "Hi");
    }
}

// Covers both sides of each limit: 2147483647 fits an int and 2147483648 does not, 3.4e38 fits a
// float and 3.5e38 does not. Strings and booleans are not converted, and 1.5 is not rounded to an
// int.
TEST(JsonChecks, NumbersFitTheirFieldOrAreRefused) {
    struct Case {
        const char* json;
        bool isFloat, isInt;
    } cases[] = {
        {"0", true, true},
        {"-2147483648", true, true},
        {"2147483647", true, true},
        {"2147483648", true, false},
        {"18446744073709551615", true, false},
        {"1.5", true, false},
        {"3.4e38", true, false},
        {"3.5e38", false, false},
        {"-1e300", false, false},
        {"\"1\"", false, false},
        {"true", false, false},
    };
    for (const auto& c : cases) {
        const Json j = Json::parse(c.json);
        float f = 0.f;
        std::int32_t i = 0;
        EXPECT_EQ(jsonFloat(j, f), c.isFloat) << c.json;
        // 18446744073709551615 is parsed as unsigned; cast to a signed 64-bit value it would
        // become -1 and seem to fit.
        EXPECT_EQ(jsonInt(j, i), c.isInt) << c.json;
    }
    EXPECT_LE(brief(Json(std::string(100000, 'a'))).size(), 90u);
}

}  // namespace
