// Whole runs of the checkpoint: the runner's start-up on a store file with the house ad
// network in fill or nofill, scripted clicks on the loss screen's buttons, and the objects,
// the clock and the events checked frame by frame; one run through the binary checks the store.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "level/checkIndicatorScript.h"
#include "level/levelManager.h"
#include "mechanisms/negativeBoxScript.h"
#include "platform/anim/animator.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scripted_level.h"

using namespace tw;

namespace {

// Through the checkpoint at the top of the ramp, down it, over the floor and off its end into the pit
// (a loss at about 7 s); the loose pad at the edge throws the ball over the gap on a tap.
const char* kCourse = R"(
    {"name": "BallMaker", "template": "ball_maker", "position": [0, 1.6, -3.5]},
    {"name": "Ramp", "template": "floor", "position": [0, 0.0709, -1.971], "scale": [3, 1, 4.4316], "rotation": [14, 0, 0]},
    {"name": "Start", "template": "floor", "position": [0, -0.5, 6], "scale": [4, 1, 12]},
    {"name": "Jump", "template": "pad", "position": [0, 0.3, 11.2], "components": [{"type": "velocityPunch", "force": 7, "isMagnit": false}],
     "overrides": {"forwardPoint": {"position": [0, 1, 0.4]}}},
    {"name": "Far", "template": "floor", "position": [0, -0.5, 24.5], "scale": [4, 1, 11]},
    {"name": "finish", "template": "finish", "position": [0, 0.5, 26], "scale": [2.2, 1, 2.2]},
    {"name": "pit", "template": "pit", "position": [0, -8, 15], "scale": [60, 1, 90]})";
// Appended to kCourse by the tests that want a checkpoint. It opens with a comma because kCourse
// ends without one, and it stands at z -3.4, just past the ball maker at -3.5, so the ball meets
// it first.
const char* kZone = R"(, {"name": "Checkpoint", "template": "checkpoint_zone", "position": [0, 1.2625, -3.4]})";

// The prefix ends in a slash so that a button's name can be added to it directly.
const std::string kLoose = "Main Camera/HUD/Loose/Panel/";
const std::string kCheckButton = kLoose + "CheckPointButton";

// The fixture level run with its interstitial counted.
struct GameRun : twtest::ScriptedLevel {
    using ScriptedLevel::ScriptedLevel;
    // Looks the ball up by path on each call, so nothing here holds on to an object between
    // frames.
    SceneObject& ball() { return at("BallMaker/ball_base"); }
    // Counts the ad_show events whose kind is interstitial. An ad of another kind leaves the count
    // alone, so the tests can demand exact numbers.
    std::size_t adShows() const {
        std::size_t n = 0;
        for (const auto& e : events("ad_show"))
            if (e["kind"] == "interstitial") ++n;
        return n;
    }
};

// The object must carry an Image, as the lookup's result is used without a test for null.
const std::string& spriteOf(SceneObject& o) { return o.getComponent<Image>()->sprite().name; }

const auto click = twtest::clickAt;

TEST(CheckpointAcceptance, ReachingTheZoneLightsTheGateAndTheLossOffersTheCheckpointInTheRestartButtonsPlace) {
    // The second argument is the click script; empty, the run plays to the loss with no input.
    GameRun run(std::string(kCourse) + kZone, "");
    SceneObject& gate = run.at("Checkpoint/Indicator");
    auto& renderer = *gate.getComponent<MeshRenderer>();
    auto& indicator = *gate.getComponent<checkIndicatorScript>();
    // The gate has three materials and only the one at index 1 is compared before and after. The
    // two indicator materials must also differ, or the later comparison would hold even if nothing
    // had changed.
    ASSERT_EQ(renderer.sharedMaterials().size(), 3u);
    EXPECT_EQ(renderer.sharedMaterials()[1], indicator.diactivMat);
    EXPECT_NE(indicator.diactivMat, indicator.activMat);
    run.until(10);

    const auto reached = run.events("checkpoint_reached"), losses = run.events("loss");
    ASSERT_EQ(reached.size(), 1u);
    ASSERT_EQ(losses.size(), 1u);
    // Frame numbers, not times, give the order: the zone has to be reached before the fall counts
    // as a loss.
    EXPECT_LT(reached[0]["frame"], losses[0]["frame"]);
    EXPECT_EQ(renderer.sharedMaterials()[1], indicator.activMat);
    levelManager& lm = run.level();
    EXPECT_TRUE(lm.chkPntBtnActive);
    EXPECT_EQ(lm.checkPointObject.get(), &run.at("Checkpoint")) << "the zone fills the empty checkPointObject";
    // The event carries its time in whole tenths of a second while checkTime is in seconds: an
    // event time of 12 stands for 1.2 s. Hence the division by ten and the tolerance of one tenth.
    EXPECT_NEAR(lm.checkTime, reached[0]["time"].get<int>() / 10.0, 0.1);

    EXPECT_TRUE(run.shown(kCheckButton));
    EXPECT_TRUE(run.shown(kLoose + "RestartForCheckpoint"));
    EXPECT_FALSE(run.shown(kLoose + "RestartButton"));
    auto* placed = run.at(kCheckButton).getComponent<RectTransform>();
    // The checkpoint button takes over the layout recorded for the restart button, anchors
    // included; with the position alone it could still land elsewhere, since a position is
    // measured from the anchors.
    EXPECT_EQ(placed->anchoredPosition(), lm.restartLayout.anchoredPosition);
    EXPECT_EQ(placed->anchorMin(), lm.restartLayout.anchorMin);
    EXPECT_EQ(spriteOf(run.at(kCheckButton)), "button_checkpoint") << "locked";
}

TEST(CheckpointAcceptance, WithoutAZoneTheLossOffersOnlyTheRestartAndTheButtonDoesNothing) {
    GameRun run(kCourse, "");
    run.until(10);
    ASSERT_EQ(run.events("loss").size(), 1u);
    EXPECT_TRUE(run.events("checkpoint_reached").empty());
    EXPECT_TRUE(run.shown(kLoose + "RestartButton"));
    EXPECT_FALSE(run.shown(kLoose + "RestartForCheckpoint"));
    EXPECT_FALSE(run.shown(kCheckButton));
    // Called anyway (a scene bound it elsewhere): it logs and stays on the loss screen.
    const std::size_t warnings = run.engine->log().count(LogLevel::Warning);
    // Called directly because the button is hidden here and a scripted click would have nothing to
    // hit.
    run.level().goToCheckPoint();
    run.until(11);
    // Exactly one more warning than before the call. Comparing with the earlier count keeps
    // warnings from the start-up out of the result.
    EXPECT_EQ(run.engine->log().count(LogLevel::Warning), warnings + 1);
    EXPECT_TRUE(run.level().isLoose);
    EXPECT_TRUE(run.shown("Main Camera/HUD/Loose"));
    // The floors have their tops near y 0 and the pit block is centred at y -8, so a height below
    // -6 can only be that of the fallen ball.
    EXPECT_LT(run.ball().transform().position().y, -6.f) << "still in the pit";
    EXPECT_EQ(run.adShows(), 0u);
    EXPECT_TRUE(run.events("checkpoint_return").empty());
}

TEST(CheckpointAcceptance, TheFirstClickShowsTheInterstitialAndTheSecondReturnsTheBallAtRestWithTheRecordedClock) {
    // The interstitial shows at 8 s and closes itself 5 s later.
    GameRun run(std::string(kCourse) + kZone, click(8, kCheckButton) + click(14, kCheckButton));
    Rigidbody* body = nullptr;
    // The velocity starts at one and the clock at -1, values the expected results cannot have, so
    // the checks below pass only if the watcher really wrote them.
    Vec3 spinAtClick{}, spinAtReturn{}, velocityAtReturn{1.f}, placedAt{};
    double clockAtReturn = -1;
    // The values are taken inside the event, because by the end of the frame physics and the clock
    // may have moved on. Both clicks on the button write spinAtClick, so the one kept is from the
    // second click, the one that causes the return.
    run.engine->events().addWatcher([&](const std::string& type, const nlohmann::json& fields) {
        if (!body) return;
        if (type == "click" && fields.value("path", "") == kCheckButton) spinAtClick = body->angularVelocity();
        if (type != "checkpoint_return") return;
        velocityAtReturn = body->velocity();
        spinAtReturn = body->angularVelocity();
        placedAt = body->object().transform().position();
        clockAtReturn = run.level().currentTime;
    });
    run.until(7.9);
    // Until this is set the watcher ignores every event. The ball is fetched only now, shortly
    // before the first click at 8 s.
    body = run.ball().getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const Vec3 zone = run.at("Checkpoint").transform().position();
    run.until(8.5);
    EXPECT_EQ(run.adShows(), 1u);
    EXPECT_EQ(run.events("ad_requested").back()["reason"], "checkpoint");
    // The ball lies in the pit, far from the zone, so a distance above 5 shows it has not been
    // brought back.
    EXPECT_GT(glm::length(run.ball().transform().position() - zone), 5.f) << "the first click does not move the ball";
    EXPECT_TRUE(run.level().isLoose);
    // Past the close of the ad at about 13 s and before the second click at 14 s: the button must
    // be unlocked by now, yet nothing may have returned the ball by itself.
    run.until(13.5);
    ASSERT_EQ(run.events("ad_closed").size(), 1u);
    EXPECT_TRUE(run.level().canGoCheckPoint);
    EXPECT_EQ(spriteOf(run.at(kCheckButton)), "button_checkpoint_on") << "unlocked";
    EXPECT_TRUE(run.events("checkpoint_return").empty());
    EXPECT_GT(glm::length(run.ball().transform().position() - zone), 5.f);

    while (run.events("checkpoint_return").empty() && run.engine->time().unscaledTime() < 15) run.frame();
    ASSERT_EQ(run.events("checkpoint_return").size(), 1u);
    // Still one: the second click uses the unlocked return and shows no further ad.
    EXPECT_EQ(run.adShows(), 1u);
    EXPECT_LT(glm::length(placedAt - zone), 1e-4f);
    EXPECT_EQ(velocityAtReturn, Vec3(0.f));
    // Without this the next comparison would prove nothing, as two zero spins are equal too.
    EXPECT_GT(glm::length(spinAtClick), 0.1f);
    EXPECT_EQ(spinAtReturn, spinAtClick) << "the spin is kept";
    levelManager& lm = run.level();
    // At the event the clock equals the recorded time almost exactly. The frame then runs to its
    // end, so the value read after it may be up to one frame, 1/30 s, further on.
    EXPECT_NEAR(clockAtReturn, lm.checkTime, 1e-9);
    EXPECT_NEAR(lm.currentTime, lm.checkTime, 1.0 / 30 + 1e-6) << "the clock at the recorded time, one frame on";
    EXPECT_FALSE(lm.isLoose);
    EXPECT_TRUE(lm.isPlay);
    EXPECT_EQ(run.engine->time().timeScale(), 1.f);
    EXPECT_TRUE(run.shown("Main Camera/HUD/Play"));
    EXPECT_TRUE(run.shown("Main Camera/HUD/Overlay"));
    EXPECT_FALSE(run.shown("Main Camera/HUD/Loose"));
    // The button goes back to its own layout after the return, having borrowed the restart
    // button's on the loss screen.
    EXPECT_EQ(run.at(kCheckButton).getComponent<RectTransform>()->anchoredPosition(), lm.checkPointLayout.anchoredPosition);
}

TEST(CheckpointAcceptance, ASecondLossReturnsOnOneClickAndARestartHidesTheButtonUntilTheNextLoss) {
    // Return at 14 s; the ball rolls off again (about 8 s later) and one click returns it.
    GameRun run(std::string(kCourse) + kZone,
                click(8, kCheckButton) + click(14, kCheckButton) + click(25, kCheckButton) + click(26, "Main Camera/HUD/Overlay/RestartButton"));
    // Stops just before the click at 25 s, so the second loss screen is seen untouched.
    run.until(24.9);
    ASSERT_EQ(run.events("loss").size(), 2u);
    EXPECT_TRUE(run.shown(kCheckButton));
    run.until(25.1);
    // The total covers the whole run: one return at 14 s and one at 25 s. The unlocking from the
    // first ad therefore outlasts a return.
    EXPECT_EQ(run.events("checkpoint_return").size(), 2u);
    EXPECT_EQ(run.adShows(), 1u) << "no second interstitial";
    run.until(26.1);
    ASSERT_EQ(run.events("restart").size(), 1u);
    // The restart at 26 s hides the button but leaves chkPntBtnActive set, and that flag is what
    // lets the third loss offer it again.
    EXPECT_FALSE(run.shown(kCheckButton));
    EXPECT_TRUE(run.level().chkPntBtnActive) << "the restart keeps the checkpoint";
    run.until(36);
    ASSERT_EQ(run.events("loss").size(), 3u);
    EXPECT_TRUE(run.shown(kCheckButton)) << "the next loss offers it again";
}

TEST(CheckpointAcceptance, WithNoFillTheClicksDoNothing) {
    // The third argument replaces the filling ad network by one that has nothing to show.
    GameRun run(std::string(kCourse) + kZone, click(8, kCheckButton) + click(9, kCheckButton) + click(14, kCheckButton), "nofill");
    run.until(15);
    EXPECT_EQ(run.adShows(), 0u);
    // Every click asks again, three clicks and three requests. Since no ad is shown, none is
    // closed either, and the return stays locked.
    EXPECT_EQ(run.events("ad_requested").size(), 3u);
    EXPECT_TRUE(run.events("checkpoint_return").empty());
    EXPECT_FALSE(run.level().canGoCheckPoint);
    EXPECT_EQ(spriteOf(run.at(kCheckButton)), "button_checkpoint");
    EXPECT_TRUE(run.level().isLoose);
    EXPECT_GT(glm::length(run.ball().transform().position() - run.at("Checkpoint").transform().position()), 5.f);
}

TEST(CheckpointAcceptance, AnInterstitialClosedBeforeTheZoneAlsoUnlocksIt) {
    GameRun run(std::string(kCourse) + kZone, "");
    run.until(0.2);
    run.level().setPosibleToGoCheckPoint();  // as a restart interstitial's close would
    // The ball is lost at about 7 s, so at 8 s the loss screen is up and the call below stands in
    // for a click.
    run.until(8);
    run.level().goToCheckPoint();
    run.frame();
    // The return was unlocked before the zone was even reached, so the first call already brings
    // the ball back without an ad.
    EXPECT_EQ(run.adShows(), 0u);
    EXPECT_EQ(run.events("checkpoint_return").size(), 1u);
}

// The box behind the checkpoint, a catapult and a rope away from the course.
const char* kPieces = R"(,
    {"name": "Box", "template": "pass_once_box", "position": [0, 1, 4], "scale": [3.6, 2, 1.5],
     "components": [{"type": "negativeBoxScript", "isRetryBox": RETRY}]},
    {"name": "K", "template": "catapult", "position": [-9, 0, 0]},
    {"name": "R", "template": "rope", "position": [9, 5, 8]})";

TEST(CheckpointAcceptance, AReturnReopensThePassOnceBoxOnlyWithIsRetryBoxAndResetsTheCatapultAndTheRope) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "isRetryBox" : "not isRetryBox");
        std::string pieces = kPieces;
        // RETRY is a placeholder of five letters, replaced by a bare JSON true or false before the
        // level is parsed.
        pieces.replace(pieces.find("RETRY"), 5, retry ? "true" : "false");
        GameRun run(std::string(kCourse) + kZone + pieces, click(8, kCheckButton) + click(14, kCheckButton));
        auto& box = *run.at("Box").getComponent<negativeBoxScript>();
        auto& catapult = *run.at("K/Arm").getComponent<Animator>();
        SceneObject& rope = run.at("R/Swing");
        run.until(13.9);
        // The box has to be closed and the catapult thrown before the return; otherwise finding
        // them reset afterwards would show nothing.
        ASSERT_TRUE(box.isClosed()) << "closed behind the ball";
        ASSERT_EQ(catapult.currentState(), "throw");
        while (run.events("checkpoint_return").empty() && run.engine->time().unscaledTime() < 15) run.frame();
        ASSERT_EQ(run.events("checkpoint_return").size(), 1u);
        EXPECT_EQ(catapult.currentState(), "startState");
        const Quat q = rope.transform().localRotation();
        // For a turn about x, atan2(x, w) gives half the angle: x 0.5 and w 0.866 give 30°,
        // doubled to 60°. The 4° of tolerance leave room for the swing having moved on within the
        // frame.
        EXPECT_NEAR(glm::degrees(2.f * std::atan2(q.x, q.w)), 0.f, 4.f) << "the swing starts again from 0°";
        run.until(14.4);
        // Checked a little after the return. With isRetryBox true the box is open again, with
        // false it stays closed.
        EXPECT_EQ(box.isClosed(), !retry);
    }
}

TEST(CheckpointAcceptance, TheOldRunsBoomDoesNotLoseTheReturnedRun) {
    // A spiked wall at the far end: the boom second (1 s) runs after the touch; a return made
    // during it (the button is free: already unlocked) must not be lost by the old boom.
    const char* spikes = R"(, {"name": "Spikes", "template": "hazard", "position": [0, 1, 11.5], "scale": [4, 2, 0.5],
        "components": [{"type": "gameOver", "addYoba": true, "yobaRefMaker": "Main Camera/HUD"}]})";
    GameRun run(std::string(kCourse) + kZone + spikes, "");
    while (run.events("game_over_touched").empty() && run.engine->time().unscaledTime() < 12) run.frame();
    ASSERT_EQ(run.events("game_over_touched").size(), 1u);
    // Unlocking and returning by direct calls puts the return inside the boom second, with no ad
    // in between to use that second up.
    run.level().setPosibleToGoCheckPoint();
    run.level().goToCheckPoint();
    ASSERT_EQ(run.events("checkpoint_return").size(), 1u);
    const int returnFrame = run.events("checkpoint_return")[0]["frame"];
    // Two seconds outlast the one-second boom, so a loss still pending from the old run would have
    // shown by then.
    run.until(run.engine->time().unscaledTime() + 2);
    EXPECT_TRUE(run.events("loss").empty()) << "the boom of the run before the return lost the returned one";
    EXPECT_FALSE(run.level().isLoose);
    run.until(30);
    const auto losses = run.events("loss");
    ASSERT_FALSE(losses.empty()) << "the returned ball reaches the spikes again";
    // Sixty frames are 2 s at 30 frames a second. With a return at frame 300 the loss must come
    // after frame 360, which makes it a second touch and not the old boom.
    EXPECT_GT(losses[0]["frame"].get<int>(), returnFrame + 60);
}

// ---- through the binary: the store after a return and a win ----

std::string runBinary(const std::string& args) {
    std::string out;
    // The command's stderr is dropped. The pointer's deleter is pclose, so leaving the function
    // closes the pipe and waits for the process; if popen fails the result is an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string(TAPWORKS_BINARY) + " " + args + " 2>/dev/null").c_str(), "r"), pclose);
    // A line longer than the buffer arrives in several pieces, which are simply joined again.
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

TEST(CheckpointAcceptance, AWinAfterAReturnIsStoredWithTheClockCountedOnFromTheCheckpoint) {
    twtest::TempDir dir;
    twtest::writeLevel(dir, std::string(kCourse) + kZone);
    const std::string base = "--headless --events --ads fill --scene 1 --assets " + dir.path().string();
    const std::string clicks = click(8, kCheckButton) + click(14, kCheckButton);
    // A first run finds when the returned ball rolls onto the loose pad.
    const std::string probe = runBinary(base + " --seconds 24 --prefs " + (dir.path() / "probe.sqlite").string() + " --script " +
                                        dir.write("probe.txt", clicks));
    // Two catches are expected, one on the way to the loss and one after the return. The second
    // gives the moment for the tap.
    const auto caught = twtest::eventsOfType(probe, "pad_caught");
    ASSERT_EQ(caught.size(), 2u) << probe;
    ASSERT_EQ(twtest::eventsOfType(probe, "checkpoint_return").size(), 1u) << probe;
    // Game time and frame time differ by the 5 s of the card (game time is held under it).
    const double padAt = caught[1]["frame"].get<int>() / 30.0 + 10.0 / 30.0;

    // A store of its own, so the probe run leaves nothing in it that the checks below could
    // mistake for this run's result.
    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    const std::string out = runBinary(base + " --seconds 30 --prefs " + prefs + " --script " + dir.write("s.txt", clicks + std::to_string(padAt) + " tap\n"));
    // (A ball that bounces on the finish block may touch it twice: the first win counts.)
    const auto wins = twtest::eventsOfType(out, "win");
    ASSERT_GE(wins.size(), 1u) << out;
    const auto back = twtest::eventsOfType(out, "checkpoint_return");
    ASSERT_EQ(back.size(), 1u);
    const int reached = twtest::eventsOfType(out, "checkpoint_reached")[0]["time"];
    EXPECT_EQ(back[0]["time"], reached);
    // The level time: the checkpoint's clock plus the frames played since the return.
    const int expected = reached + static_cast<int>((wins[0]["frame"].get<int>() - back[0]["frame"].get<int>()) / 3.0 + 0.5);
    EXPECT_NEAR(wins[0]["time"].get<int>(), expected, 1);
    const std::string dump = runBinary("prefs dump --prefs " + prefs);
    // The dump prints key, type and value parted by tabs, one entry a line. The closing newline in
    // the pattern keeps 1 from matching 10, say.
    EXPECT_NE(dump.find("lvl_number_2\tint\t1\n"), std::string::npos) << dump;
    // The stored record must equal the time in the first win event, which ties the store to the
    // clock checked above.
    EXPECT_NE(dump.find("myRecordForLevel_1\tint\t" + std::to_string(wins[0]["time"].get<int>()) + "\n"), std::string::npos)
        << dump;
}

}  // namespace
