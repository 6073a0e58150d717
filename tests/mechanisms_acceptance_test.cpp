// Whole runs of the game with the moving mechanisms, the pass-once box, the speed strip and the
// visibility zone: the headless runner's start-up on a store file, scripted taps and clicks, and
// the objects and events checked frame by frame (in process), or the binary's --events output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "level/levelManager.h"
#include "mechanisms/negativeBoxScript.h"
#include "mechanisms/platform.h"
#include "mechanisms/playOnClick.h"
#include "platform/anim/animator.h"
#include "platform/graphics/renderer.h"
#include "platform/headless.h"
#include "platform/physics/rigidbody.h"
#include "platform/script_player.h"
#include "test_support.h"

using namespace tw;

namespace {

namespace fs = std::filesystem;

// One element of a scene's objects array, joined by string concatenation with the objects of each
// test. The HUD buttons that the scripts click hang below it, by paths such as Main
// Camera/HUD/Overlay/RestartButton, so its name must stay as it is.
const char* kCamera = R"({"name": "Main Camera", "template": "level_camera", "position": [0, 7, -9], "components": [
    {"type": "levelManager", "goldAwards": {"seconds": 20}, "silverAwards": {"seconds": 30}, "bronzeAwards": {"seconds": 50}}]})";

// The shipped assets a level needs, linked into a scene folder of the test's own.
void linkShipped(const twtest::TempDir& dir) {
    // The scenes folder and build.json are deliberately not among the linked names. The tests
    // write their own, and through a link those writes would land in the shipped assets.
    const fs::path shipped = Engine::defaultAssetDirectory();
    for (const char* d : {"templates", "localization", "materials", "meshes", "sounds", "animators", "textures", "shaders", "ads",
                          "settings.json"})
        if (fs::exists(shipped / d)) {
            // Folders and plain files need different calls, because some systems tell the two
            // kinds of link apart.
            if (fs::is_directory(shipped / d))
                fs::create_directory_symlink(shipped / d, dir.path() / d);
            else
                fs::create_symlink(shipped / d, dir.path() / d);
        }
}

// One level scene after the menu, on the shipped templates, played by the runner's start-up.
struct GameRun {
    // Members are destroyed in reverse order: the player first, since it holds a reference to the
    // engine, then the engine, and the folder with the scenes and prefs last. Keep this order of
    // declaration.
    twtest::TempDir dir;
    RunOptions options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptPlayer> player;

    // Writes the whole scene folder before the engine is made, then goes through start-up in the
    // runner's order: configuration, script, start of the game, player. On return the game is
    // started, but none of the test's own frames has run.
    GameRun(const std::string& objects, const std::string& script) {
        linkShipped(dir);
        dir.write("scenes/menu.json", R"({"objects": [{"name": "menu marker"}]})");
        dir.write("scenes/workshop.json", std::string(R"({"objects": [)") + kCamera + ", " + objects + "]}");
        // The position in this list is the scene number, so the scene 1 chosen below is the
        // workshop and the menu is scene 0.
        dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/workshop.json"]})");
        options.headless = true;
        options.scene = 1;
        options.assetDir = dir.path().string();
        options.prefsPath = (dir.path() / "prefs.sqlite").string();
        options.scriptPath = dir.write("script.txt", script);
        engine = std::make_unique<Engine>(engineConfig(options, true));
        engine->log().setStderrLevel(LogLevel::Error);
        // Recording goes on before the game starts, so that events raised during start-up are kept
        // too.
        engine->events().setRecording(true);
        std::vector<ScriptAction> actions;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
        // constructor does not allow that.
        EXPECT_TRUE(readStartupScript(options, actions));
        EXPECT_TRUE(startGame(*engine, options));
        player = std::make_unique<ScriptPlayer>(*engine, std::move(actions));
    }
    // One step of the game. The scripted input is fed between the start of the input frame and the
    // engine's frame, so an action due now is seen in this very frame. A step is 1/30 s, so an
    // action at 1.2 s falls on frame 36.
    void frame() {
        engine->input().beginFrame();
        player->feed();
        engine->frame();
    }
    // Plays until `t` seconds of frames have run.
    void until(double t) {
        while (engine->time().unscaledTime() + 1e-9 < t) frame();
    }
    // Takes a plain name or a path through the children, such as "R/Swing". Nested objects come
    // from the templates, so a renamed child shows up here as a failed expectation with the path
    // in its message.
    SceneObject& at(const std::string& path) {
        SceneObject* o = engine->world().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::vector<nlohmann::json> events(const std::string& type) const { return engine->events().ofType(type); }
    // The frame of the first event of `type` whose `field` is `value` (-1 when none).
    int frameOf(const std::string& type, const std::string& field, const nlohmann::json& value) const {
        // An event without the field yields a JSON null, which differs from the values asked for,
        // so it is passed over instead of throwing.
        for (const auto& e : events(type))
            if (e.value(field, nlohmann::json()) == value) return e["frame"].get<int>();
        return -1;
    }
};

// Works for turns about x alone, where the quaternion is (sin(a/2), 0, 0, cos(a/2)). At 90° both x
// and w are 0.707, atan2 gives 45°, and doubling gives 90° back. Using atan2 keeps the sign, which
// an arc cosine of w would lose.
float angleX(SceneObject& o) {
    const Quat q = o.transform().localRotation();
    return glm::degrees(2.f * std::atan2(q.x, q.w));
}

// P (distance 2, from y 1), F (its first tap writes false), K, R.
const char* kMechanisms = R"(
    {"name": "P", "template": "platform", "position": [0, 1, 0]},
    {"name": "F", "template": "flip_bridge", "position": [6, 0, 0], "components": [{"type": "playOnClick", "playOnAwake": true}]},
    {"name": "K", "template": "catapult", "position": [-6, 0, 0]},
    {"name": "R", "template": "rope", "position": [0, 5, 8]})";

// The baseline for the other runs: an empty script, so whatever moves does so by its own clock.
// The times are chosen where each piece is easy to tell: the rope halfway and at its peak, the
// platform at the end of its second, the catapult after its wait.
TEST(MechanismsAcceptance, WithoutTapsThePlatformRopeAndCatapultRunTheirOwnCourse) {
    GameRun run(kMechanisms, "");
    SceneObject& p = run.at("P");
    SceneObject& rope = run.at("R/Swing");
    run.until(0.5);
    EXPECT_NEAR(angleX(rope), 45.f, 3.f);
    run.until(1.0);
    // The part of the way covered, from the start height 1 over a distance of 2: a height of 2.6
    // gives 0.8. The platform eases towards its end and runs out of time before it, hence a band
    // below 1.
    const float share = (p.transform().position().y - 1.f) / 2.f;
    EXPECT_GE(share, 0.75f);
    EXPECT_LE(share, 0.85f);
    EXPECT_NEAR(angleX(rope), 90.f, 3.f);
    run.until(2.0);
    // Exact equality is meant: after its second the platform must not move at all, not even by a
    // rounding step.
    EXPECT_EQ((p.transform().position().y - 1.f) / 2.f, share) << "idle after its second";
    EXPECT_EQ(run.frameOf("anim_state", "state", "throw"), 45) << "K throws at 1.5 s";
    EXPECT_TRUE(run.events("platform_reversed").empty());
}

// The two taps are three frames apart, so the second finds the platform still travelling. The
// restart then has to tell apart the pieces that go back to their start from those that keep their
// state.
TEST(MechanismsAcceptance, TapsReverseAndFlipAndARestartResetsOnlyTheCatapultAndTheRope) {
    GameRun run(kMechanisms, "1.2 tap\n1.3 tap\n2 click Main Camera/HUD/Overlay/RestartButton\n");
    SceneObject& p = run.at("P");
    SceneObject& rope = run.at("R/Swing");
    auto& anim = *run.at("K/Arm").getComponent<Animator>();
    auto& flip = *run.at("F").getComponent<playOnClick>();
    // Stops after 59 frames, one short of the click at 2.0 s, so the state before the restart can
    // be checked and the click then followed one frame at a time.
    run.until(59.0 / 30.0);
    const auto reversals = run.events("platform_reversed");
    ASSERT_EQ(reversals.size(), 2u);
    // 1.2 s × 30 is frame 36 and 1.3 s × 30 is frame 39: each tap acts in the frame it is fed.
    EXPECT_EQ(reversals[0]["frame"], 36);
    EXPECT_EQ(reversals[0]["forwardPlay"], false);
    EXPECT_EQ(reversals[1]["frame"], 39);
    EXPECT_EQ(reversals[1]["forwardPlay"], true);
    const auto writes = run.events("play_on_click");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0]["value"], false);
    EXPECT_EQ(writes[1]["value"], true);
    EXPECT_EQ(anim.currentState(), "throw");
    const float pBefore = p.transform().position().y;

    // The click at 2.0 s: its press is a tap (P reverses, F writes once more), its release the restart.
    int restartFrame = -1;
    // Press and release do not have to fall in one frame, so the loop steps until the restart is
    // recorded. The limit of six frames ends it if the click misses the button.
    for (int f = 0; f < 6 && restartFrame < 0; ++f) {
        run.frame();
        if (!run.events("restart").empty()) restartFrame = run.events("restart")[0]["frame"].get<int>();
    }
    ASSERT_GT(restartFrame, 0);
    EXPECT_EQ(anim.currentState(), "startState");
    // The rope has already made one step in the restart's frame. It covers 90° in 30 frames, so it
    // stands at 3° rather than 0°.
    EXPECT_NEAR(angleX(rope), 90.f / 30.f, 0.3f) << "R swings again from 0°";
    EXPECT_GT(p.transform().position().y, 1.1f) << "P is not sent back to its start";
    EXPECT_NEAR(p.transform().position().y, pBefore, 0.15f);
    // Two taps from the script and one from the press on the button make three, for the platform
    // as for the flip bridge.
    EXPECT_EQ(run.events("platform_reversed").size(), 3u);
    EXPECT_EQ(run.events("play_on_click").size(), 3u);
    // The field holds the value for the next write. The three writes were false, true, false, so
    // true is next; a bridge reset by the restart would not have kept that count.
    EXPECT_EQ(flip.forwardPlay, true) << "F keeps its own alternation";
    // Leaves room for the second wait: a restart at frame 61 puts the throw near frame 106, and
    // this runs to frame 108.
    run.until(3.6);
    const auto states = run.events("anim_state");
    ASSERT_FALSE(states.empty());
    // The list also holds the throw from before the restart, so the last entry is the one to look
    // at.
    EXPECT_EQ(states.back()["state"], "throw");
    EXPECT_NEAR(states.back()["frame"].get<int>(), restartFrame + 45, 1) << "about 1.5 s after the restart";
}

// The pause lasts from about 0.4 s to 1.5 s. The run goes on by unscaled time, so frames and
// scripted input continue while the game's own time stands still.
TEST(MechanismsAcceptance, WhilePausedTheRopeAndCatapultStandStillButATapStillFlips) {
    GameRun run(kMechanisms, "0.4 click Main Camera/HUD/Overlay/PauseButton\n0.8 tap 640,700\n1.5 click Main Camera/HUD/Pause/Panel/ResumeButton\n");
    SceneObject& rope = run.at("R/Swing");
    auto& anim = *run.at("K/Arm").getComponent<Animator>();
    // The pause click is fed at frame 12. By frame 15 it has taken effect, and the angles read
    // here are those the pause must hold.
    run.until(0.5);
    const float a = angleX(rope);
    const float k = anim.normalizedTime();
    // Ends at frame 44, the last one before the resume click at frame 45.
    run.until(1.45);
    EXPECT_EQ(angleX(rope), a);
    EXPECT_EQ(anim.normalizedTime(), k);
    // Asks for a write in frame 24 itself and not for the first one, because the press on the
    // pause button counts as a tap as well.
    EXPECT_EQ(run.frameOf("play_on_click", "frame", 24), 24) << "F writes at 0.8 s";
    run.until(2.0);
    EXPECT_GT(angleX(rope), a) << "time runs again";
    // Two seconds have passed, more than the catapult's wait of 1.5 s, but only about 0.9 s of
    // them were game time.
    EXPECT_EQ(anim.currentState(), "startState") << "the wait stood still too";
}

TEST(MechanismsAcceptance, ABallOnThePlatformRidesItAndABallInTheCatapultIsThrownAlongItsArc) {
    GameRun run(R"(
        {"name": "P", "template": "platform", "position": [0, 1, 0]},
        {"name": "Rider", "template": "ball_1", "position": [0, 1.47, 0]},
        {"name": "K", "template": "catapult", "position": [8, 0, 0]},
        {"name": "Floor", "template": "floor", "position": [8, -0.5, 0], "scale": [6, 1, 30]},
        {"name": "Thrown", "template": "ball_1", "position": [8, 1.3, 2.05]})",
            "");
    SceneObject& p = run.at("P");
    SceneObject& rider = run.at("Rider");
    SceneObject& thrown = run.at("Thrown");
    SceneObject& arm = run.at("K/Arm");
    // Runs up to frame 45, where the catapult starts its throw. The first ten frames are not
    // checked, which lets the ball settle from its starting gap of 0.47 to about 0.45.
    for (int f = 0; f < 45; ++f) {
        run.frame();
        if (f < 10) continue;
        const float gap = rider.transform().position().y - p.transform().position().y;
        EXPECT_GT(gap, 0.3f) << "frame " << f;
        EXPECT_LT(gap, 0.65f) << "frame " << f;  // it may lift a little when the lift stops
        EXPECT_NEAR(rider.transform().position().x, 0.f, 0.05f);
    }
    EXPECT_GT(p.transform().position().y, 2.5f);
    EXPECT_NEAR(rider.transform().position().y - p.transform().position().y, 0.45f, 0.03f) << "it stayed on";
    // The throw: the ball leaves the cup along the arm's swing, up and back over the hinge.
    const Vec3 inCup = thrown.transform().position();
    // The arm needs some frames for its swing; afterwards the ball is in free flight and its
    // velocity shows how it was thrown.
    for (int f = 0; f < 8; ++f) run.frame();
    const Vec3 v = thrown.getComponent<Rigidbody>()->velocity();
    // Where the cup is now the arm has stopped, and which way it was moving there: the arm
    // turns about -x.
    const Vec3 cupFromHinge = arm.transform().rotation() * (inCup - arm.transform().position());
    // For a turn about an axis, the direction of motion is the axis crossed with the offset from
    // the hinge. An offset along +z gives +y, upwards; once the arm stands upright, an offset
    // along +y gives -z, backwards.
    const Vec3 tangent = glm::normalize(glm::cross(Vec3(-1, 0, 0), cupFromHinge));
    // A dot product of unit vectors above 0.8 means that the two directions differ by less than
    // about 37°. That leaves room for gravity and for the contact with the cup.
    EXPECT_GT(glm::dot(glm::normalize(v), tangent), 0.8f) << "thrown along the arc";
    EXPECT_GT(glm::length(v), 5.f);
}

// Two equal lanes side by side, the same ball template in both. They differ only in the tag, so a
// difference between the boxes can come from nothing else.
TEST(MechanismsAcceptance, TheBoxClosesBehindTheBallOnlyAndOpensAFifthOfASecondAfterARestart) {
    GameRun run(R"(
        {"name": "Floor", "template": "ice", "position": [0, -0.5, 0], "scale": [12, 1, 40]},
        {"name": "B", "template": "pass_once_box", "position": [0, 1, 3], "scale": [3, 2, 1.5]},
        {"name": "B2", "template": "pass_once_box", "position": [5, 1, 3], "scale": [3, 2, 1.5]},
        {"name": "ball", "template": "ball_1", "position": [0, 0.31, 0]},
        {"name": "crate", "template": "ball_1", "tag": "Untagged", "position": [5, 0.31, 0]})",
            "");
    auto& b = *run.at("B").getComponent<negativeBoxScript>();
    auto& b2 = *run.at("B2").getComponent<negativeBoxScript>();
    run.frame();
    run.at("ball").getComponent<Rigidbody>()->setVelocity({0, 0, 4});
    run.at("crate").getComponent<Rigidbody>()->setVelocity({0, 0, 4});
    int closedAt = -1;
    // At 4 units a second the ball covers about 8 units in these 60 frames, well past a box
    // centred at z 3.
    for (int f = 0; f < 60 && closedAt < 0; ++f) {
        run.frame();
        if (b.isClosed()) closedAt = static_cast<int>(run.engine->time().frameCount());
    }
    ASSERT_GT(closedAt, 0);
    EXPECT_EQ(run.frameOf("box_closed", "box", "B"), closedAt) << "solid from the step the ball left";
    EXPECT_EQ(run.at("B").getComponent<MeshRenderer>()->sharedMaterial()->name(), "box_closed");
    run.until(3.0);
    EXPECT_FALSE(b2.isClosed()) << "an untagged body leaving does nothing";
    // Called directly and not through a scripted click, so the delay counts from exactly 3.0 s.
    // Three frames later the box must still be closed, six frames later open.
    run.at("Main Camera").getComponent<levelManager>()->restartLevel();
    run.until(3.1);
    EXPECT_TRUE(b.isClosed());
    run.until(3.2);
    EXPECT_FALSE(b.isClosed());
    EXPECT_EQ(run.events("box_closed").size(), 1u);
}

TEST(MechanismsAcceptance, TheSpeedStripScalesTheFirstContactOnly) {
    std::string lanes;
    // The expected ratios follow 1 + 0.02 × force: a ball arriving at 3 leaves the first contact
    // at 3.06 with force 1 and at 2.94 with force -1.
    const struct {
        float force;
        float ratio;
    } cases[] = {{1.f, 1.02f}, {0.f, 1.f}, {-1.f, 0.98f}};
    // Builds three lanes 5 apart, each with a strip scaled to a width of 3, so that a ball meets
    // its own strip only. The index in the names ties an event back to its case.
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(i * 5);
        lanes += R"({"name": "S)" + std::to_string(i) + R"(", "template": "speed_strip", "position": [)" + x +
                 R"(, -0.5, 5], "scale": [3, 1, 30], "components": [{"type": "speedMaterial", "Force": )" +
                 std::to_string(cases[i].force) + "}]}, " + R"({"name": "ball)" + std::to_string(i) +
                 R"(", "template": "ball_1", "position": [)" + x + R"(, 0.32, 0]}, )";
    }
    // Cuts the comma and space after the last object, which JSON does not allow before the closing
    // bracket.
    lanes.resize(lanes.size() - 2);
    GameRun run(lanes, "");
    run.frame();
    for (int i = 0; i < 3; ++i) run.at("ball" + std::to_string(i)).getComponent<Rigidbody>()->setVelocity({0, 0, 3});
    run.until(1.5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].force);
        int n = 0;
        for (const auto& e : run.events("speed_boost")) {
            if (e["surface"] != "S" + std::to_string(i)) continue;
            ++n;
            EXPECT_NEAR(e["after"].get<float>() / e["before"].get<float>(), cases[i].ratio, 1e-4f);
        }
        // Force 0 must report its contact too, with equal speeds before and after. The balls roll
        // about 4.5 units on strips 30 long, so they stay in contact to the end.
        EXPECT_EQ(n, 1) << "staying on the strip gains nothing more";
    }
}

TEST(MechanismsAcceptance, TheZoneHidesItsSkinnedMembersAndItsSwitchesShowAndHideThem) {
    GameRun run(R"(
        {"name": "Zone", "template": "visibility_zone", "position": [0, 1, 10], "rotation": [0, 30, 0], "scale": [8, 4, 8]},
        {"name": "Ghost", "template": "ghost_block", "position": [3.5, 1, 13.5]},
        {"name": "Ghost2", "template": "ghost_block", "position": [-1, 1, 10]},
        {"name": "Plain", "template": "block", "position": [1.5, 1, 8]},
        {"name": "Floor", "template": "ice", "position": [0, -0.5, 0], "scale": [6, 1, 40]},
        {"name": "On", "template": "zone_enabler", "position": [0, 0, 2], "components": [{"type": "enabler", "visDetectRef": "Zone"}]},
        {"name": "Off", "template": "zone_disabler", "position": [0, 0, 5], "components": [{"type": "disabler", "visDetectRef": "Zone"}]},
        {"name": "ball", "template": "ball_1", "position": [0, 0.31, 0]})",
            "");
    auto skin = [&](const char* name) { return run.at(name).getComponent<SkinnedMeshRenderer>()->enabled(); };
    // The zone does its first search after this frame, so its members are still shown here and
    // hidden one frame later.
    run.frame();
    EXPECT_TRUE(skin("Ghost"));
    run.frame();
    // The unrotated box reaches x 4 and z 14, and the centre of Ghost at 3.5, 13.5 lies inside.
    // Turned by 30°, one of its offsets becomes 3.5 × (0.866 + 0.5) = 4.78, beyond the half size
    // of 4.
    EXPECT_FALSE(skin("Ghost")) << "a rotated zone still searches a world-aligned box";
    EXPECT_FALSE(skin("Ghost2"));
    EXPECT_TRUE(run.at("Plain").getComponent<MeshRenderer>()->enabled());
    // Removes a member while the zone has it hidden. The two switches then act on a zone with one
    // member gone, which must not log a warning; the count is taken just after the removal for
    // that comparison.
    run.engine->world().destroyImmediate(run.at("Ghost2"));
    const int problems = run.engine->log().count(LogLevel::Warning);
    run.at("ball").getComponent<Rigidbody>()->setVelocity({0, 0, 3});
    // At 3 units a second the ball has passed the enabler at z 2 by now, but is still short of the
    // disabler at z 5.
    run.until(1.5);
    const int on = run.frameOf("zone_visible", "visible", true);
    ASSERT_GT(on, 0);
    const int off = run.frameOf("zone_visible", "visible", false);
    EXPECT_EQ(off, 2) << "hidden from the second frame";
    run.until(2.5);
    int hidden = -1;
    // frameOf would return the first hiding, the one in frame 2. This loop takes only those after
    // the members were shown.
    for (const auto& e : run.events("zone_visible"))
        if (e["visible"] == false && e["frame"].get<int>() > on) hidden = e["frame"].get<int>();
    EXPECT_GT(hidden, on) << "the disabler hid them again";
    EXPECT_FALSE(skin("Ghost"));
    EXPECT_TRUE(run.at("Plain").getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(run.engine->log().count(LogLevel::Warning), problems);
}

// ---- through the binary ----

std::string runBinary(const std::string& args) {
    std::string out;
    // Runs through the shell with the error output dropped, so log lines do not mix with the
    // events. The pointer closes the pipe on leaving, and does nothing if the pipe did not open;
    // the result is then an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string(TAPWORKS_BINARY) + " " + args + " 2>/dev/null").c_str(), "r"), pclose);
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

// Takes the output line by line and keeps the JSON objects whose "event" matches, in order. Other
// lines are passed over.
std::vector<nlohmann::json> eventsOf(const std::string& out, const std::string& type) {
    std::vector<nlohmann::json> found;
    std::size_t start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        // The last line may lack its newline: the search then gives npos, substr takes the rest,
        // and the start moves to the end so that the loop finishes.
        start = end == std::string::npos ? out.size() : end + 1;
        // With exceptions turned off, a line that is not JSON comes back as a discarded value
        // instead of ending the test.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object() && j.value("event", "") == type) found.push_back(j);
    }
    return found;
}

TEST(MechanismsAcceptance, ARestartDuringTheBoomSecondKeepsTheNewRunWhichThenWins) {
    // No bridge yet: the ball drops onto the spikes. The restart's click is also a tap, which
    // turns the bridge over the spikes (a flip bridge keeps its state through restarts), so
    // the new run rolls on to the finish.
    twtest::TempDir dir;
    linkShipped(dir);
    dir.write("scenes/menu.json", R"({"objects": [{"name": "menu marker"}]})");
    dir.write("scenes/boom.json", std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "BallMaker", "template": "ball_maker", "position": [0, 1.6, -3.5]},
        {"name": "Ramp", "template": "floor", "position": [0, 0.0709, -1.971], "scale": [3, 1, 4.4316], "rotation": [14, 0, 0]},
        {"name": "Start", "template": "floor", "position": [0, -0.5, 3], "scale": [4, 1, 6]},
        {"name": "Bridge", "template": "flip_bridge", "position": [1.5, -0.16, 7.5]},
        {"name": "Spikes", "template": "hazard", "position": [0, -2, 7.5], "scale": [4, 0.8, 3],
         "components": [{"type": "gameOver", "addYoba": true, "yobaRefMaker": "Main Camera/HUD"}]},
        {"name": "Landing", "template": "floor", "position": [0, -0.5, 14.5], "scale": [4, 1, 11]},
        {"name": "finish", "template": "finish", "position": [0, 0.5, 15], "scale": [2.2, 1, 2.2]}]})");
    dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/boom.json"]})");
    const std::string base = "--headless --events --scene 1 --assets " + dir.path().string();

    // A first run measures when the ball reaches the spikes, so the test does not depend on a
    // fixed time. It has its own prefs file, so nothing it saves can reach the run that counts.
    const std::string probe = runBinary(base + " --seconds 6 --prefs " + (dir.path() / "probe.sqlite").string());
    const auto touched = eventsOf(probe, "game_over_touched");
    ASSERT_EQ(touched.size(), 1u) << probe;
    ASSERT_EQ(eventsOf(probe, "loss").size(), 1u) << "without the restart the boom loses";
    const double touch = touched[0]["time"].get<double>();

    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    char line[128];
    // 0.4 s after the touch lies within the boom's second: a touch at 1.5 s gives a click at
    // 1.900.
    std::snprintf(line, sizeof line, "%.3f click Main Camera/HUD/Overlay/RestartButton\n", touch + 0.4);
    const std::string script = dir.write("s.txt", line);
    const std::string out = runBinary(base + " --seconds " + std::to_string(touch + 12) + " --prefs " + prefs + " --script " + script);
    // One touch in all: it belongs to the old run, and the new ball passed over the turned bridge.
    EXPECT_EQ(eventsOf(out, "game_over_touched").size(), 1u);
    EXPECT_EQ(eventsOf(out, "restart").size(), 1u);
    EXPECT_TRUE(eventsOf(out, "loss").empty()) << "the old run's boom ended the new run";
    const auto wins = eventsOf(out, "win");
    ASSERT_EQ(wins.size(), 1u) << out;
    const std::string dump = runBinary("prefs dump --prefs " + prefs);
    EXPECT_NE(dump.find("lvl_number_2\tint\t1\n"), std::string::npos) << dump;
    // The record is kept in whole seconds. Reading the win's time as an int cuts it in the same
    // way, so 7.9 is compared as 7.
    EXPECT_NE(dump.find("myRecordForLevel_1\tint\t" + std::to_string(wins[0]["time"].get<int>()) + "\n"), std::string::npos)
        << dump;
}

}  // namespace
