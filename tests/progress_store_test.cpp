// Progress as the player's store file holds it, through the game itself: stores seeded by
// hand, the runner (`tapworks --headless …` or its start-up in-process), then the store and
// the events read back.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <variant>

#include "level/levelManager.h"
#include "platform/headless.h"
#include "platform/script_player.h"
#include "progress/keys.h"
#include "cli_support.h"
#include "test_support.h"

namespace {

using Seed = std::map<std::string, std::variant<int, std::string>>;

// A store file as a player's earlier runs would have left it.
std::string seedStore(const twtest::TempDir& dir, const Seed& keys) {
    const std::string path = (dir.path() / "prefs.sqlite").string();
    tw::Log log;
    log.setStderrLevel(tw::LogLevel::Error);
    // A local store, gone before the caller starts the game on the same path.
    tw::PreferencesStore p(log);
    p.open(path);
    for (const auto& [k, v] : keys) {
        // The type held by the variant decides the type stored, which lets a seed put text under a
        // key that normally holds a number.
        if (auto* i = std::get_if<int>(&v)) p.setInt(k, *i);
        else p.setString(k, std::get<std::string>(v));
    }
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(p.save());
    return path;
}

// A player who has been here before: no first-start screens.
Seed returningPlayer(Seed more = {}) {
    Seed s = {{keys::playCount, 1}, {keys::firsStart, std::string("no")}, {keys::objectById(1), std::string("buy")},
              {keys::lvlNumber(1), 1}, {keys::availableLevel, 1}};
    // Assignment lets the caller's keys replace the defaults above. A seed with availableLevel 6
    // ends up with 6, not 1.
    for (auto& [k, v] : more) s[k] = v;
    return s;
}

// Reads the file through a store of its own, so checks see what was saved and not what a game
// holds in memory. The log is declared before prefs because members are built in that order and
// prefs is given the log.
struct Stored {
    explicit Stored(const std::string& path) : prefs(log) {
        log.setStderrLevel(tw::LogLevel::Error);
        prefs.open(path);
    }
    tw::Log log;
    tw::PreferencesStore prefs;
};

// Runs a shell command and returns its standard output. Standard error is discarded, so log text
// written there cannot mix with the events.
std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
    // A line longer than the buffer arrives in pieces, which the loop joins again.
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // The pipe is released from its owner first, so it is closed once and the status can be kept.
    // That status is in the form waitpid gives, not a bare exit code.
    const int rc = pclose(pipe.release());
    if (status) *status = rc;
    return out;
}

std::vector<nlohmann::json> events(const std::string& out, const std::string& type) { return twtest::eventsOfType(out, type); }

// The arguments reach the shell unquoted, so one string can carry several options. The exit status
// is not passed on; callers judge a run by its events and its store.
std::string game(const std::string& prefs, const std::string& args) {
    return run(std::string(TAPWORKS_BINARY) + " --headless --events --prefs " + prefs + " " + args);
}

std::string solution(int level) {
    char name[64];
    // The number is padded to two digits, so level 1 gives level_01.txt.
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    return tw::Engine::defaultAssetDirectory() + name;
}

// The shipped build list's last level.
int lastLevel() {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    // Scene indices start at 0, so the last one is the count less one. The tests use a level's
    // number as its scene index.
    return probe.scenes().sceneCountInBuildSettings() - 1;
}

// The runner's own start-up in-process, for what only the scene shows (labels, counters).
struct InProcess {
    // The options are filled in before the engine is made, because its configuration is built from
    // them. A failed start is only noted in started, which each test has to check before running
    // frames.
    InProcess(const std::string& prefs, int scene) {
        o.prefsPath = prefs;
        o.scene = scene;
        engine = std::make_unique<tw::Engine>(tw::engineConfig(o, true));
        engine->log().setStderrLevel(tw::LogLevel::Error);
        // Attached before startGame, so warnings from the start-up itself are collected too. The
        // listener holds this object's address, so the object must stay where it was built.
        engine->log().addListener([this](tw::LogLevel l, std::string_view s) {
            if (l >= tw::LogLevel::Warning) warnings.emplace_back(s);
        });
        started = tw::startGame(*engine, o);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input is moved on to a new frame before each engine step, the order the runner's
            // frames need here.
            engine->input().beginFrame();
            engine->frame();
        }
    }
    std::string text(const std::string& path) {
        // This o is the scene object and hides the run options of the same name.
        tw::SceneObject* o = engine->world().findPath(path);
        auto* t = o ? o->getComponentInChildren<tw::Text>(true) : nullptr;
        // A missing label comes back as readable text naming the path, so a comparison fails with
        // a useful message and nothing is dereferenced.
        return t ? t->text() : "<no label at " + path + ">";
    }
    int warningsAbout(const std::string& what) const {
        int n = 0;
        // The comparison adds 1 or 0, so a warning counts once even if it holds the text twice.
        for (const auto& w : warnings) n += w.find(what) != std::string::npos;
        return n;
    }
    tw::RunOptions o;
    std::unique_ptr<tw::Engine> engine;
    std::vector<std::string> warnings;
    bool started = false;
};

// ---- the win writes everything it changes ----

TEST(StoredProgress, ARaisedAwardIsSavedWhenTheWinSetsNoRecord) {
    twtest::TempDir dir;
    // Bronze earlier, with a record this run cannot beat.
    const std::string prefs =
        seedStore(dir, returningPlayer({{keys::awardForLevel(1), 1}, {keys::myRecordForLevel(1), 10}}));
    const std::string out = game(prefs, "--scene 1 --seconds 12 --script " + solution(1));
    const auto wins = events(out, "win");
    ASSERT_FALSE(wins.empty()) << out;
    EXPECT_EQ(wins[0]["award"], 3);
    Stored s(prefs);
    EXPECT_EQ(s.prefs.getInt(keys::awardForLevel(1), -1), 3) << "the gold was lost at exit";
    // Records are in tenths of a second, so the seeded 10 is one second. It has to survive, which
    // shows that the raised award was saved without a new record to go with it.
    EXPECT_EQ(s.prefs.getInt(keys::myRecordForLevel(1), -1), 10);
}

TEST(StoredProgress, ARecordBelowOneTenthCountsAsNone) {
    // A lower time is better, so a plain comparison could never beat -5 or 0. Both must be taken
    // as no record yet, and the first win must replace them.
    for (int stored : {-5, 0}) {
        SCOPED_TRACE("stored record " + std::to_string(stored));
        twtest::TempDir dir;
        const std::string prefs = seedStore(dir, returningPlayer({{keys::myRecordForLevel(1), stored}}));
        const auto wins = events(game(prefs, "--scene 1 --seconds 12 --script " + solution(1)), "win");
        ASSERT_FALSE(wins.empty());
        Stored s(prefs);
        // Compared with the time the win itself reported, so the test does not depend on how fast
        // the solution script is.
        EXPECT_EQ(s.prefs.getInt(keys::myRecordForLevel(1), -1), wins[0]["time"].get<int>());
    }
}

TEST(StoredProgress, WinningTheLastLevelKeepsAvailableLevelWithinTheLevels) {
    twtest::TempDir dir;
    const int last = lastLevel();
    // Progress already stands at the last level, so a win that simply opened the next one would
    // store last + 1.
    const std::string prefs = seedStore(dir, returningPlayer({{keys::availableLevel, last}}));
    // Without --seconds the run ends once the script is done and the level decided.
    ASSERT_FALSE(events(game(prefs, "--scene " + std::to_string(last) + " --script " + solution(last)), "win").empty());
    Stored s(prefs);
    EXPECT_EQ(s.prefs.getInt(keys::availableLevel, -1), last) << "there is no level " << last + 1;
}

// ---- start-up fills in, never lowers ----

TEST(StoredProgress, StartUpNeverLowersProgressWhenThePlayCountIsMissingOrUnreadable) {
    const std::variant<int, std::string> marks[] = {std::string("abc"), 0};
    // Row 0 holds text where a number belongs, row 1 holds zero and row 2 has no play count. Each
    // could pass for a first start, although six levels are already open.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        twtest::TempDir dir;
        Seed seed = {{keys::availableLevel, 6}, {keys::firsStart, std::string("no")}};
        for (int n = 1; n <= 6; ++n) seed[keys::lvlNumber(n)] = 1;
        if (row < 2) seed[keys::playCount] = marks[row];  // row 2: the key is gone
        const std::string prefs = seedStore(dir, seed);
        game(prefs, "--seconds 1");
        Stored s(prefs);
        EXPECT_EQ(s.prefs.getInt(keys::availableLevel, -1), 6);
        for (int n = 1; n <= 6; ++n) EXPECT_EQ(s.prefs.getInt(keys::lvlNumber(n), 0), 1) << "level " << n;
        // In all three rows the start still puts the play count right, to 1, while leaving the
        // levels alone.
        EXPECT_EQ(s.prefs.getInt(keys::playCount, 0), 1);
    }
}

// ---- the star total ----

TEST(StoredProgress, DamagedAwardsCountNoStarsAndAreLoggedOnce) {
    twtest::TempDir dir;
    // Adding the huge awards would overflow an int, and -1 would lower the sum. Each such entry
    // has to be left out by itself, without spoiling the good ones beside it.
    const std::string prefs = seedStore(dir, returningPlayer({{keys::awardForLevel(0), 20},  // the promo reward
                                                              {keys::awardForLevel(1), INT_MAX},
                                                              {keys::awardForLevel(2), INT_MAX},
                                                              {keys::extraRewardForLevel(2), INT_MAX},
                                                              {keys::awardForLevel(3), -1},
                                                              {keys::awardForLevel(4), 3},
                                                              {keys::extraRewardForLevel(4), 3}}));
    InProcess g(prefs, 1);
    ASSERT_TRUE(g.started);
    g.frames(2);
    levelManager* lm = findLevelManager(*g.engine);
    ASSERT_NE(lm, nullptr);
    for (int i = 0; i < 3; ++i) {  // every resume recounts
        lm->pauseGame();
        lm->resumeGame();
        g.frames(1);
    }
    EXPECT_EQ(g.text("Main Camera/HUD/StarCounter/Count"), "26");  // 20 + 3 + 3, skin 1 is free
    // The space after each key stops level 1 from matching a longer number such as 12. The count
    // of 1 must hold although the total was computed again on every resume.
    for (const char* key : {"award_for_level_1 ", "award_for_level_2 ", "extra_reward_for_level_2 ", "award_for_level_3 "})
        EXPECT_EQ(g.warningsAbout(key), 1) << key;
}

// ---- the level clock ----

TEST(StoredProgress, TheLevelClockRecordsExactTenths) {
    // At 30 frames a second, 198 frames are 6.6 s, or 66 tenths. Every count is a multiple of 3
    // and so ends exactly on a tenth, where a sum of frame times slightly too small would be cut
    // down to 65.
    struct Case {
        int frames;  // of 1/30 s
        int tenths;
    } cases[] = {{198, 66}, {1797, 599}, {2265, 755}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames");
        twtest::TempDir dir;
        const std::string prefs = seedStore(dir, returningPlayer());
        InProcess g(prefs, 1);
        ASSERT_TRUE(g.started);
        levelManager* lm = nullptr;
        // The ball is held still: only the clock matters here.
        for (int f = 0; f < c.frames; ++f) {
            g.frames(1);
            // Looked up after a frame has run, and only until it is found.
            if (!lm) lm = findLevelManager(*g.engine);
            // Repeated each frame, so a ball that appears later or is switched on again is held
            // too.
            if (tw::SceneObject* ball = g.engine->world().find("ball_base")) ball->setActive(false);
        }
        ASSERT_NE(lm, nullptr);
        // Recording starts just before the win, so the list holds only events from here on.
        g.engine->events().setRecording(true);
        lm->doWin();
        lm->endLavel();
        const auto wins = g.engine->events().ofType("win");
        ASSERT_EQ(wins.size(), 1u);
        EXPECT_EQ(wins[0]["time"], c.tenths);
        // Opened while the game is still running, so the record must have been saved by the win
        // and not at shutdown.
        Stored s(prefs);
        EXPECT_EQ(s.prefs.getInt(keys::myRecordForLevel(1), -1), c.tenths);
    }
}

// ---- the display language ----

TEST(StoredProgress, AnUnknownStoredLanguageFallsBackToEnglishOnce) {
    twtest::TempDir dir;
    const std::string prefs = seedStore(dir, returningPlayer({{keys::mylastLenguage, std::string("Klingon")}}));
    const std::string out = game(prefs, "--seconds 1");
    int told = 0, rawKeys = 0;
    // Log lines are also printed as events on standard output, so they can be counted here even
    // though run discards standard error.
    for (const auto& e : events(out, "log")) {
        const std::string line = e.value("line", "");
        told += line.find("Klingon") != std::string::npos && e.value("level", "") == "warning";
        rawKeys += line.find("no text for key") != std::string::npos;
    }
    EXPECT_EQ(told, 1) << out;
    EXPECT_EQ(rawKeys, 0) << "labels showed raw keys";
    Stored s(prefs);
    // The replacement is written back, so the unknown name is no longer there for the next start
    // to meet.
    EXPECT_EQ(s.prefs.getString(keys::mylastLenguage, ""), "English");
}

// The rows are real environment strings for the whole program, and the shell splits those with
// several assignments. French gives English here because the game needs some language, where
// preferredLanguage alone returns an empty string.
TEST(StoredProgress, FirstStartLanguageFollowsTheEnvironment) {
    struct Case {
        const char* env;
        const char* expected;
    } cases[] = {
        {"LANGUAGE=de_DE:ru LC_ALL=ru_RU.UTF-8", "German"},
        {"LANGUAGE=fr:ru LANG=de_DE.UTF-8", "Russian"},
        {"LC_ALL=C LANG=de_DE.UTF-8", "English"},
        {"LC_MESSAGES=ru_RU.UTF-8 LANG=de_DE.UTF-8", "Russian"},
        {"LANG=POSIX", "English"},
        {"LANG=fr_FR.UTF-8", "English"},
        {"LANG=de_AT.UTF-8", "German"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        twtest::TempDir dir;
        const std::string prefs = (dir.path() / "prefs.sqlite").string();
        // Clearing the environment leaves only the row's variables, so the tester's own locale
        // cannot leak in. The store file does not exist yet, which makes this a first start.
        run(std::string("env -i ") + c.env + " " + TAPWORKS_BINARY + " --headless --seconds 0.5 --prefs " + prefs);
        Stored s(prefs);
        // The default tells a language that was never stored apart from a wrong one.
        EXPECT_EQ(s.prefs.getString(keys::mylastLenguage, "<none>"), c.expected);
    }
}

TEST(StoredProgress, ALevelStartedFromTheCommandLineShowsTheStoredLanguage) {
    twtest::TempDir dir;
    const std::string prefs = seedStore(dir, returningPlayer({{keys::mylastLenguage, std::string("Russian")}}));
    // Starts directly in level 2, so the stored language has to be applied by the start-up itself
    // and not by passing through another scene.
    InProcess g(prefs, 2);
    ASSERT_TRUE(g.started);
    g.frames(2);
    EXPECT_EQ(g.text("Main Camera/HUD/Play/LevelNumber"), "Уровень 2");
}

TEST(StoredProgress, TheCheckpointButtonKeepsItsOwnCaptionInEveryLanguage) {
    const std::pair<const char*, const char*> rows[] = {
        {"English", "Go Checkpoint(AD)"}, {"German", "Zum Checkpoint (Werbung)"}, {"Russian", "К чекпоинту (реклама)"}};
    for (const auto& [language, caption] : rows) {
        SCOPED_TRACE(language);
        twtest::TempDir dir;
        const std::string prefs = seedStore(dir, returningPlayer({{keys::mylastLenguage, std::string(language)}}));
        InProcess g(prefs, 1);
        ASSERT_TRUE(g.started);
        g.frames(2);
        levelManager* lm = findLevelManager(*g.engine);
        ASSERT_NE(lm, nullptr);
        // Set by hand in place of playing up to a checkpoint, and before the loss, which is when
        // the button is offered.
        lm->chkPntBtnActive = true;  // a checkpoint was reached; the loss offers it
        lm->doLoose();
        // Gives the panel that the loss opened time to fill in its labels before the caption is
        // read.
        g.frames(2);
        EXPECT_EQ(g.text("Main Camera/HUD/Loose/Panel/CheckPointButton"), caption);
    }
}

}  // namespace
