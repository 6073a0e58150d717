// A level plays the same however it was entered: from `--scene N`, through the previous
// level's Next button, or through the menu's Play button. Each level's recorded solution is
// replayed with its taps counted from the level's scene_loaded frame, through the runner's
// own start-up and script player over a real store file; the world-state checks, the win
// event and the stored record must come out exactly as recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "replay/level_replay.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/script_player.h"
#include "progress/keys.h"
#include "test_support.h"

namespace {

std::string solutionPath(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    return tw::Engine::defaultAssetDirectory() + name;
}

std::vector<tw::ScriptAction> tapsFrom(const LevelSolution& s, double t0) {
    std::vector<tw::ScriptAction> out;
    for (double t : s.taps) {
        tw::ScriptAction a;
        a.time = t0 + t;
        out.push_back(a);
    }
    return out;
}

enum class Entry { CommandLine, NextButton, MenuPlay };
const char* nameOf(Entry e) {
    return e == Entry::CommandLine ? "--scene N" : e == Entry::NextButton ? "previous level's Next" : "menu's Play";
}

struct Outcome {
    std::optional<double> loadedAt;  // unscaled time of level N's scene_loaded
    std::optional<int> winTime;      // tenths, from the first win event of level N
    std::string mismatch;            // first world-state check that differed
    int storedRecord = -1;
    int storedAward = -1;
};

// Plays `level` entered the given way, its taps counted from its scene_loaded frame.
Outcome play(int level, Entry entry) {
    twtest::TempDir dir;
    const std::string prefsPath = (dir.path() / "prefs.sqlite").string();
    const LevelSolution mine = readSolution(solutionPath(level));
    std::vector<tw::ScriptAction> before;
    tw::RunOptions o;
    o.prefsPath = prefsPath;
    o.scene = level;
    if (entry == Entry::MenuPlay) {
        // A player on a later start whose highest unlocked level is this one.
        tw::Log log;
        log.setStderrLevel(tw::LogLevel::Error);
        tw::PreferencesStore seed(log);
        seed.open(prefsPath);
        seed.setInt(keys::playCount, 1);
        seed.setInt(keys::availableLevel, level);
        for (int n = 1; n <= level; ++n) seed.setInt(keys::lvlNumber(n), 1);
        seed.setString(keys::firsStart, "no");
        seed.setString(keys::mylastLenguage, "English");
        seed.setString(keys::objectById(1), "buy");
        EXPECT_TRUE(seed.save());
        o.scene = 0;
        tw::ScriptAction click;
        click.kind = tw::ScriptAction::Kind::Click;
        click.time = 0.5;
        click.path = "MenuCanvas/MainMenu/Content/PlayButton";
        before.push_back(click);
    } else if (entry == Entry::NextButton) {
        const LevelSolution previous = readSolution(solutionPath(level - 1));
        o.scene = level - 1;
        before = tapsFrom(previous, 0.0);
        tw::ScriptAction click;
        click.kind = tw::ScriptAction::Kind::Click;
        click.time = previous.timeTenths / 10.0 + 1.0;
        click.path = "Main Camera/HUD/Win/Panel/NextButton";
        before.push_back(click);
    }

    tw::Engine engine(tw::engineConfig(o, true));
    engine.log().setStderrLevel(tw::LogLevel::Error);
    engine.events().setRecording(true);
    Outcome r;
    if (!tw::startGame(engine, o)) return r;
    auto player = std::make_unique<tw::ScriptPlayer>(engine, std::move(before));
    std::size_t seen = 0, nextCheck = 0;
    const double frame = engine.time().frameLength();
    for (int f = 0; f < 30 * 60; ++f) {
        engine.input().beginFrame();
        player->feed();
        engine.frame();
        const auto& events = engine.events().recorded();
        for (; seen < events.size(); ++seen) {
            const auto& e = events[seen];
            const std::string type = e.value("event", "");
            if (type == "scene_loaded" && e.value("scene", -1) == level && !r.loadedAt) {
                r.loadedAt = e.value("frame", 0) * frame;
                player = std::make_unique<tw::ScriptPlayer>(engine, tapsFrom(mine, *r.loadedAt));
            }
            if (type == "win" && r.loadedAt && e.value("level", -1) == level && !r.winTime)
                r.winTime = e.value("time", -1);
        }
        if (r.loadedAt && nextCheck < mine.checks.size() &&
            engine.time().unscaledTime() + 1e-9 >= *r.loadedAt + mine.checks[nextCheck].first) {
            const std::string h = worldStateHash(engine);
            if (h != mine.checks[nextCheck].second && r.mismatch.empty())
                r.mismatch = "at " + std::to_string(mine.checks[nextCheck].first) + " s into the level";
            ++nextCheck;
        }
        if (r.winTime) break;
    }
    r.storedRecord = engine.prefs().getInt(keys::myRecordForLevel(level), -1);
    r.storedAward = engine.prefs().getInt(keys::awardForLevel(level), -1);
    return r;
}

TEST(LevelEntry, EverySolutionWinsAlikeFromTheCommandLineTheNextButtonAndTheMenu) {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int scenes = probe.scenes().sceneCountInBuildSettings();
    for (int level = 1; level < scenes; ++level) {
        const LevelSolution s = readSolution(solutionPath(level));
        for (Entry entry : {Entry::CommandLine, Entry::NextButton, Entry::MenuPlay}) {
            if (entry == Entry::NextButton && level == 1) continue;  // no level before it
            SCOPED_TRACE("level " + std::to_string(level) + " entered through the " + nameOf(entry));
            const Outcome r = play(level, entry);
            ASSERT_TRUE(r.loadedAt) << "the level never loaded";
            EXPECT_EQ(r.mismatch, "") << "the world drifted from the recorded run";
            ASSERT_TRUE(r.winTime) << "not won";
            EXPECT_EQ(*r.winTime, s.timeTenths);
            EXPECT_EQ(r.storedRecord, s.timeTenths);
            EXPECT_EQ(r.storedAward, 3);
        }
    }
}

}  // namespace
