// Whole runs of the tap hint: the runner's start-up on a store file, scripted taps, clicks and
// keys, and the hint's panel, hand, the time scale, the clock and the events frame by frame;
// one run through the binary reads the hint's events from --events.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "cli_support.h"
#include "level/tapAnimScript.h"
#include "level/tapTrigger.h"
#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"
#include "scripted_level.h"

using namespace tw;

namespace {

// The pad catches the ball at z 4 inside the hint zone H; a tap throws it over the gap.
const char* kPadCourse = R"(
    {"name": "BallMaker", "template": "ball_maker", "position": [0, 1.6, -3.5]},
    {"name": "Ramp", "template": "floor", "position": [0, 0.0709, -1.971], "scale": [3, 1, 4.4316], "rotation": [14, 0, 0]},
    {"name": "Start", "template": "floor", "position": [0, -0.5, 3], "scale": [4, 1, 6]},
    {"name": "Pad", "template": "pad", "position": [0, 0.3, 4], "components": [{"type": "velocityPunch", "force": 8, "isMagnit": true}]},
    {"name": "H", "template": "tap_hint_zone", "position": [0, 0, 4]},
    {"name": "Landing", "template": "floor", "position": [0, -0.5, 15.5], "scale": [4, 1, 13]},
    {"name": "finish", "template": "finish", "position": [0, 0.5, 18], "scale": [2.2, 1, 2.2]},
    {"name": "pit", "template": "pit", "position": [0, -8, 10], "scale": [60, 1, 80]})";

const std::string kHint = "H/Hint/";

struct HintRun : twtest::ScriptedLevel {
    using ScriptedLevel::ScriptedLevel;
    bool panelShown() { return shown(kHint + "Backdrop"); }
    bool handShown() { return at(kHint + "Hand").getComponent<Image>()->enabled(); }
    float timeScale() const { return engine->time().timeScale(); }
    SceneObject& ball() { return at("BallMaker/ball_base"); }
    // Plays until the first event of `type` (at most to `limit` s of frames); its frame.
    int untilEvent(const std::string& type, double limit) {
        while (events(type).empty() && engine->time().unscaledTime() < limit) frame();
        return events(type).empty() ? -1 : events(type)[0]["frame"].get<int>();
    }
};

TEST(TapHintAcceptance, TheHintFreezesTheLevelUntilATapWhichAlsoFiresThePad) {
    HintRun run(kPadCourse, "6 tap\n");
    EXPECT_FALSE(run.panelShown());
    EXPECT_FALSE(run.handShown()) << "hidden at the start";
    const int shownAt = run.untilEvent("hint_shown", 5);
    ASSERT_GT(shownAt, 0);
    const int caughtAt = run.events("pad_caught").at(0)["frame"];
    EXPECT_LE(shownAt - caughtAt, 2) << "the frame after the ball entered";
    EXPECT_TRUE(run.panelShown());
    EXPECT_TRUE(run.handShown());
    EXPECT_EQ(run.timeScale(), 0.f);
    EXPECT_EQ(run.at(kHint + "Hand").getComponent<Animator>()->currentState(), "tap");

    const double clock = run.level().currentTime;
    const Vec3 pad = run.at("Pad").transform().position();
    const Vec3 ball = run.ball().transform().position();
    const float alpha = run.at(kHint + "Hand").getComponent<Image>()->color().a;
    bool handMoved = false;
    for (int i = 0; i < 60; ++i) {
        run.frame();
        handMoved = handMoved || run.at(kHint + "Hand").getComponent<Image>()->color().a != alpha;
    }
    EXPECT_EQ(run.level().currentTime, clock) << "the clock stands for 2 s";
    // The pad's pull is a per-frame step, but a frozen game holds the ball still.
    EXPECT_EQ(run.ball().transform().position(), ball);
    EXPECT_GT(glm::length(ball - pad), 1e-4f) << "caught off centre, so a pull would show";
    EXPECT_TRUE(handMoved) << "the hand's animation runs in unscaled time";
    EXPECT_TRUE(run.panelShown());

    const int endedAt = run.untilEvent("hint_ended", 7);
    ASSERT_GT(endedAt, 0);
    EXPECT_FALSE(run.panelShown());
    EXPECT_FALSE(run.handShown());
    EXPECT_EQ(run.timeScale(), 1.f);
    ASSERT_EQ(run.events("pad_fired").size(), 1u);
    EXPECT_EQ(run.events("pad_fired")[0]["frame"], endedAt) << "the same press fires the pad";
    EXPECT_EQ(run.events("tap").back()["frame"], endedAt);
    run.until(12);
    EXPECT_EQ(run.events("win").size(), 1u);
}

TEST(TapHintAcceptance, WhilePausedATapOnAnEmptySpotChangesNothing) {
    // Paused before the hint: no hint to end, the time scale stays 0 and nothing moves.
    HintRun run(kPadCourse, twtest::clickAt(1, "Main Camera/HUD/Overlay/PauseButton") + "1.5 tap 640,700\n2 tap 200,400\n");
    run.until(1.2);
    ASSERT_EQ(run.timeScale(), 0.f);
    const Vec3 ball = run.ball().transform().position();
    const double clock = run.level().currentTime;
    run.until(3);
    EXPECT_EQ(run.events("tap").size(), 3u) << "the click and two taps were seen";
    EXPECT_EQ(run.timeScale(), 0.f);
    EXPECT_EQ(run.ball().transform().position(), ball);
    EXPECT_EQ(run.level().currentTime, clock);
    EXPECT_TRUE(run.events("hint_ended").empty());
}

TEST(TapHintAcceptance, APauseDuringTheHintKeepsItForAfterTheResume) {
    // The hint shows at about 3.1 s; Escape pauses over it; a tap on an empty spot of the pause
    // screen neither ends the hint nor lets the level run. Resume sets time scale 1 and leaves
    // the hint up; the next tap ends it and fires the pad.
    HintRun run(kPadCourse, "4 key back\n4.5 tap 640,700\n" + twtest::clickAt(5, "Main Camera/HUD/Pause/Panel/ResumeButton") + "6 tap\n");
    run.until(4.2);
    ASSERT_EQ(run.events("hint_shown").size(), 1u);
    ASSERT_TRUE(run.level().isPaused());
    const Vec3 held = run.ball().transform().position();
    run.until(4.9);
    EXPECT_EQ(run.ball().transform().position(), held) << "the pad's hold moves nothing while paused";
    EXPECT_EQ(run.timeScale(), 0.f);
    EXPECT_TRUE(run.panelShown());
    EXPECT_TRUE(run.events("hint_ended").empty());
    run.until(5.5);
    EXPECT_FALSE(run.level().isPaused());
    EXPECT_EQ(run.timeScale(), 1.f);
    EXPECT_TRUE(run.events("hint_ended").empty()) << "resume leaves the hint visible";
    EXPECT_TRUE(run.panelShown());
    run.until(6.2);
    ASSERT_EQ(run.events("hint_ended").size(), 1u);
    EXPECT_EQ(run.events("pad_fired").size(), 1u);
}

TEST(TapHintAcceptance, ARestartWithoutAPressLetsTimeRunAndLeavesTheHintUp) {
    HintRun run(kPadCourse, "");
    ASSERT_GT(run.untilEvent("hint_shown", 5), 0);
    run.level().restartLevel();
    run.frame();
    EXPECT_EQ(run.timeScale(), 1.f);
    EXPECT_TRUE(run.panelShown());
    EXPECT_TRUE(run.handShown());
    EXPECT_TRUE(run.events("hint_ended").empty());
    EXPECT_TRUE(run.at(kHint + "Hand").getComponent<tapAnimScript>()->isShowing()) << "the next press still ends it";
}

// A valley: the ball rolls down one slope, through H at the bottom, up the other and back,
// passing H again and again. A tap every half second lets every hint go on.
const char* kValley = R"(
    {"name": "BallMaker", "template": "ball_maker", "position": [0, 1.9, -5]},
    {"name": "RampL", "template": "floor", "position": [0, 0.2828, -3.121], "scale": [3, 1, 6.1837], "rotation": [14, 0, 0]},
    {"name": "Bottom", "template": "floor", "position": [0, -0.5, 1], "scale": [4, 1, 2]},
    {"name": "RampR", "template": "floor", "position": [0, 0.2828, 5.121], "scale": [3, 1, 6.1837], "rotation": [-14, 0, 0]},
    {"name": "H", "template": "tap_hint_zone", "position": [0, 0, 1], "components": [{"type": "tapTrigger", FLAGS}]})";

std::string taps(double from, double to) {
    std::string s;
    for (double t = from; t < to; t += 0.5) s += std::to_string(t) + " tap 900,450\n";
    return s;
}

TEST(TapHintAcceptance, ATriggerFiresOnceFromItsSecondEntryOrEveryTimeAndARestartArmsItAgain) {
    struct Case {
        const char* name;
        const char* flags;
        // Which entries of the ball show the hint, before and after the restart (1 = first).
        std::vector<int> before, after;
    } cases[] = {
        {"once", R"("infinityWorker": false)", {1}, {1}},
        {"from the second entry", R"("workOnSecondTouch": true)", {2}, {2}},
        {"every entry", R"("infinityWorker": true)", {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string level = kValley;
        level.replace(level.find("FLAGS"), 5, c.flags);
        HintRun run(level, taps(0.25, 15) + twtest::clickAt(15.1, "Main Camera/HUD/Overlay/RestartButton") + taps(15.25, 30));
        // Entries of the ball into H, told by its centre crossing into the volume (|z - 1| < 0.8).
        std::vector<int> shownOn;
        int entries = 0;
        bool inside = false;
        bool restarted = false;
        std::vector<int> before;
        std::size_t seen = 0;
        while (run.engine->time().unscaledTime() < 29.9) {
            run.frame();
            if (!restarted && !run.events("restart").empty()) {
                restarted = true;
                before = shownOn;
                shownOn.clear();
                entries = 0;
                inside = false;
            }
            const float z = run.ball().transform().position().z;
            const bool in = std::abs(z - 1.f) < 0.8f;
            if (in && !inside) ++entries;
            inside = in;
            const auto shown = run.events("hint_shown");
            for (; seen < shown.size(); ++seen) shownOn.push_back(entries);
        }
        ASSERT_TRUE(restarted);
        EXPECT_GE(entries, 3) << "the ball passes H at least three times after the restart";
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(shownOn, c.after);
        EXPECT_EQ(run.events("hint_shown").size(), run.events("hint_ended").size() + (run.at(kHint + "Hand").getComponent<tapAnimScript>()->isShowing() ? 1 : 0));
    }
}

TEST(TapHintAcceptance, ATriggerIgnoresABodyThatIsNotTheBall) {
    HintRun run(std::string(kPadCourse) + R"(, {"name": "Crate", "position": [0, 3, 4],
        "components": [{"type": "Rigidbody", "mass": 0.1}, {"type": "SphereCollider", "radius": 0.3}]})", "");
    run.until(2);
    EXPECT_TRUE(run.events("hint_shown").empty()) << "the crate fell through H";
    run.until(4);
    EXPECT_EQ(run.events("hint_shown").size(), 1u);
}

// ---- through the binary ----

TEST(TapHintAcceptance, TheEventsOfAHintRunAreInTheRunnersOutput) {
    twtest::TempDir dir;
    twtest::writeLevel(dir, kPadCourse);
    const auto r = twtest::runTapworks({"--headless", "--events", "--scene", "1", "--assets", dir.path().string(), "--prefs",
                                        (dir.path() / "p.sqlite").string(), "--seconds", "10", "--script",
                                        dir.write("s.txt", "5 tap\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = r.events("hint_shown"), ended = r.events("hint_ended"), fired = r.events("pad_fired");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(ended[0]["frame"], fired[0]["frame"]);
    EXPECT_EQ(r.events("tap").back()["frame"], ended[0]["frame"]);
    EXPECT_EQ(r.events("win").size(), 1u);
}

}  // namespace
