/*
 * Gathers what is wrong with a level's files as readable messages, without playing the level. The
 * scene is loaded in an engine made for the check, its award times are compared with each other,
 * and then the recorded solution is compared with the scene and the gold time. Problems are
 * appended as they are found; the check returns early only where later steps would have nothing to
 * work on.
 */
#include "replay/level_check.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "level/levelManager.h"
#include "platform/engine.h"

namespace {

std::unique_ptr<tw::Engine> probeEngine(const LevelRunOptions& o) {
    tw::EngineConfig c;
    c.assetDirectory = o.assetDir;
    if (!o.buildList.empty()) c.buildList = o.buildList;
    auto e = std::make_unique<tw::Engine>(c);
    e->log().setStderrLevel(tw::LogLevel::Error);
    return e;
}

std::string seconds(int tenths) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", tenths / 10.0);
    return b;
}

// Thresholds are stored before they are judged, because the solution check later reads gold from
// the same struct. With gold at 200 tenths, silver must reach 250 and bronze 320.
void checkThresholds(LevelFileCheck& c, const levelManager& lm) {
    LevelThresholds& t = c.thresholds;
    t.gold = lm.goldAwards.getTotalTime();
    t.silver = lm.silverAwards.getTotalTime();
    t.bronze = lm.bronzeAwards.getTotalTime();
    const std::string at = c.sceneFile + ": Main Camera/levelManager: ";
    if (t.gold <= 0) c.problems.push_back(at + "goldAwards: " + seconds(t.gold) + " leaves no time to win in");
    if (t.gold >= t.silver)
        c.problems.push_back(at + "goldAwards (" + seconds(t.gold) + ") must be below silverAwards (" + seconds(t.silver) + ")");
    else if (t.silver < t.gold * kSilverSlack)
        c.problems.push_back(at + "silverAwards (" + seconds(t.silver) + ") should be at least " +
                             std::to_string(static_cast<int>((kSilverSlack - 1) * 100 + 0.5)) + " % above goldAwards (" +
                             seconds(t.gold) + ")");
    // Slack for bronze is measured from gold, not silver: gold 200, silver 300 and bronze 310 are
    // in order, yet 310 is below 320 and is reported. Adding 0.5 before the cast rounds the
    // percentage instead of cutting it off.
    if (t.silver >= t.bronze)
        c.problems.push_back(at + "silverAwards (" + seconds(t.silver) + ") must be below bronzeAwards (" + seconds(t.bronze) + ")");
    else if (t.bronze < t.gold * kBronzeSlack)
        c.problems.push_back(at + "bronzeAwards (" + seconds(t.bronze) + ") should be at least " +
                             std::to_string(static_cast<int>((kBronzeSlack - 1) * 100 + 0.5)) + " % above goldAwards (" +
                             seconds(t.gold) + ")");
}

}  // namespace

int levelCount(const LevelRunOptions& o) {
    auto e = probeEngine(o);
    try {
        e->scenes().readBuildList();
    } catch (const std::exception&) {
        return 0;
    }
    return e->scenes().sceneCountInBuildSettings();
}

LevelFileCheck checkLevelFiles(const LevelRunOptions& o, int level, const std::string& prefix) {
    LevelFileCheck c;
    auto e = probeEngine(o);
    try {
        e->scenes().readBuildList();
    } catch (const std::exception& ex) {
        c.problems.push_back(ex.what());
        return c;
    }
    // Index 0 is in the build list but is not accepted as a level, so a list of five scenes has
    // levels 1 to 4.
    if (level <= 0 || level >= e->scenes().sceneCountInBuildSettings()) {
        c.problems.push_back((o.buildList.empty() ? std::string("build.json") : o.buildList) + ": scenes: no level " +
                             std::to_string(level));
        return c;
    }
    c.sceneFile = e->scenes().scenePath(level);

    // The scene must build: the loader's error names the file, the object and the field.
    std::string error;
    // Only the first error is kept, since later ones may just follow from it. The lambda refers to
    // a local string, so it is removed as soon as loading ends.
    const int id = e->log().addListener([&](tw::LogLevel l, std::string_view s) {
        if (l == tw::LogLevel::Error && error.empty()) error = s;
    });
    const bool loaded = e->scenes().loadScene(level);
    e->log().removeListener(id);
    // None of these outcomes returns, so a broken scene and a bad solution file show up in one
    // run.
    if (!loaded) {
        c.problems.push_back(error.empty() ? c.sceneFile + ": the scene does not load" : error);
    } else if (levelManager* lm = findLevelManager(*e)) {
        checkThresholds(c, *lm);
    } else {
        c.problems.push_back(c.sceneFile + ": Main Camera: no levelManager");
    }

    char name[64];
    std::snprintf(name, sizeof name, "solutions/%s_%02d.txt", prefix.c_str(), level);
    c.solutionFile = e->assets().path(name);
    const std::string solveHint = "record it with `solve " + std::to_string(level) +
                                  (o.buildList.empty() ? std::string() : " --build-list " + o.buildList) + "`";
    if (!std::filesystem::exists(c.solutionFile)) {
        c.problems.push_back(c.solutionFile + ": missing: " + solveHint);
        return c;
    }
    try {
        c.solution = readSolution(c.solutionFile);
    } catch (const std::exception& ex) {
        c.problems.push_back(ex.what());
        return c;
    }
    const LevelSolution& s = c.solution;
    if (s.level != level)
        c.problems.push_back(c.solutionFile + ": level: recorded for level " + std::to_string(s.level) + ", not " +
                             std::to_string(level));
    // Hashes are compared only when the scene names agree; with another scene the name is the
    // problem to report.
    if (s.sceneFile != c.sceneFile)
        c.problems.push_back(c.solutionFile + ": scene: recorded for " + s.sceneFile + ", the level is " + c.sceneFile);
    else if (const std::string now = fileHash(e->assets().path(c.sceneFile)); s.sceneHash != now)
        c.problems.push_back(c.solutionFile + ": scene: recorded for scene hash " + s.sceneHash + ", " + c.sceneFile +
                             " now hashes " + now + ": " + solveHint + " again");
    // readSolution already rejects a file with some windows but the wrong number, so this catches
    // taps with no windows at all.
    if (s.windows.size() != s.taps.size())
        c.problems.push_back(c.solutionFile + ": window: " + std::to_string(s.windows.size()) + " tap windows for " +
                             std::to_string(s.taps.size()) + " taps: " + solveHint + " again");
    // Gold stays at -1 when the scene did not load or has no controller, and then there is nothing
    // to compare with. A time equal to gold passes.
    if (s.timeTenths > c.thresholds.gold && c.thresholds.gold > 0)
        c.problems.push_back(c.solutionFile + ": time: the solution takes " + seconds(s.timeTenths) + ", " + c.sceneFile +
                             ": Main Camera/levelManager: goldAwards is " + seconds(c.thresholds.gold));
    return c;
}
