// The store as the program meets it: paths that are not stores, damaged and foreign files,
// mistyped rows, read-only folders and file modes, each run through the `tapworks` binary
// on a real file and checked through the file, the events, stderr and the exit code.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli_support.h"
#include "test_support.h"

namespace fs = std::filesystem;
using twtest::Invocation;
using twtest::Outcome;
using twtest::slurp;
using twtest::snapshot;

namespace {

// A later launch (not the first) that reached level `available`.
std::string progress(int available) {
    return std::string(twtest::kStoreTable) +
           "INSERT INTO prefs VALUES('Play count','int',1), ('firsStart','text','no'), "
           "('mylastLenguage','text','English'), ('lvl_number_1','int',1), ('award_for_level_1','int',3), "
           "('Available level','int'," + std::to_string(available) + ");";
}

struct StoreCli : ::testing::Test {
    twtest::TempDir dir;
    std::string store() const { return (dir.path() / "prefs.sqlite").string(); }
    // The menu's Play button, which loads "Available level" (on a first start, from the
    // settings screen the menu opens with; elsewhere that first click finds nothing).
    std::string playScript() const {
        return dir.write("play.txt",
                         "0.3 click MenuCanvas/Settings/BackButton\n0.8 click MenuCanvas/MainMenu/Content/PlayButton\n2.5 quit\n");
    }
    Outcome play(const std::string& prefs, std::vector<std::string> extra = {}, int uid = -1) const {
        Invocation how;
        how.args = {"--headless", "--events", "--prefs", prefs, "--script", playScript()};
        how.args.insert(how.args.end(), extra.begin(), extra.end());
        how.uid = uid;
        return twtest::runTapworks(how);
    }
    Outcome dump(const std::string& prefs) const {
        return twtest::runTapworks({"prefs", "dump", "--prefs", prefs});
    }
    static int loadedLevel(const Outcome& r) {
        const auto loads = r.events("scene_loaded");
        return loads.size() >= 2 ? loads[1]["scene"].get<int>() : -1;
    }
    static nlohmann::json opened(const Outcome& r) {
        const auto e = r.events("store_opened");
        return e.size() == 1 ? e[0] : nlohmann::json::object();
    }
};

TEST_F(StoreCli, WhatIsNotAStoreIsRefusedWithExitTwoAndLeftUntouched) {
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    std::ofstream(folder / "inside.txt") << "mine";
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = (dir.path() / "null-device").string();
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // needs root
    const std::string document = dir.write("notes.txt", "a letter, not a store\n");
    const std::string foreign = (dir.path() / "other.db").string();
    twtest::sql(foreign, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x');");
    const std::string lookalike = (dir.path() / "lookalike.db").string();
    twtest::sql(lookalike, std::string(twtest::kStoreTable) + "CREATE TABLE extra(x);");
    struct Case {
        std::string path, says;
    };
    std::vector<Case> cases = {{folder.string(), "is a directory"},
                               {fifo, "special file"},
                               {document, "not an SQLite file"},
                               {foreign, "another program's SQLite database"},
                               {lookalike, "another program's SQLite database"},
                               {"", "--prefs needs a file path"}};
    if (haveDevice) cases.push_back({device, "special file"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = snapshot(dir.path().string());
        const Outcome r = twtest::runTapworks({"--headless", "--seconds", "1", "--prefs", c.path});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.errCount(c.says), 1) << r.err;
        EXPECT_EQ(r.errCount("moved aside"), 0) << r.err;
        EXPECT_EQ(snapshot(dir.path().string()), before);
        if (c.path.empty()) continue;
        EXPECT_NE(dump(c.path).exitCode, 0);
        EXPECT_EQ(snapshot(dir.path().string()), before);
    }
}

// An SQLite file that fails to open, one whose index is broken (it opens, but every save
// fails), one whose prefs table cannot hold a text: each is moved aside whole, and what can
// be read goes into the new store, which then takes saves.
TEST_F(StoreCli, ADamagedStoreIsMovedAsideAfterItsReadableRowsAreCopied) {
    struct Case {
        const char* name;
        int level;  // what the Play button must load afterwards
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"header then junk", 1,
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4000, 'j');
         }},
        {"broken index", 4,
         [](const std::string& p) {
             twtest::sql(p, progress(4) +
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
                                "INSERT INTO prefs SELECT 'filler_' || x, 'int', x FROM c;");
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_stmt* st = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'", -1,
                                &st, nullptr);
             sqlite3_step(st);
             const int page = sqlite3_column_int(st, 0);
             sqlite3_finalize(st);
             sqlite3_close(db);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
             f << std::string(4096, '\0');
         }},
        {"wrong column types", 3,
         [](const std::string& p) {
             twtest::sql(p,
                         "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                         "value INTEGER NOT NULL) STRICT; INSERT INTO prefs VALUES('Play count','int',1), "
                         "('lvl_number_1','int',1), ('Available level','int',3);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        twtest::TempDir here;
        const std::string p = (here.path() / "prefs.sqlite").string();
        c.make(p);
        const std::string original = slurp(p);
        const Outcome r = play(p);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto o = opened(r);
        EXPECT_EQ(o.value("mode", ""), "read_write") << r.out;
        const std::string aside = o.value("moved_to", "");
        EXPECT_FALSE(aside.empty()) << r.out;
        EXPECT_EQ(aside.empty() ? original : slurp(aside), original);  // moved whole, never deleted
        EXPECT_EQ(r.errCount("moved aside"), 1) << r.err;  // told once
        EXPECT_EQ(loadedLevel(r), c.level);
        EXPECT_FALSE(r.events("store_save").empty());
        // The new store is sound and holds the copied rows and this run's saves.
        const Outcome d = dump(p);
        EXPECT_EQ(d.exitCode, 0) << d.err;
        EXPECT_NE(d.out.find("firsStart\ttext\tno\n"), std::string::npos) << d.out;
        EXPECT_NE(d.out.find("lvl_number_1\tint\t1\n"), std::string::npos) << d.out;
        if (c.level > 1) {
            EXPECT_NE(d.out.find("Available level\tint\t" + std::to_string(c.level)), std::string::npos);
        }
        // A second run finds nothing to mend.
        const Outcome again = play(p);
        EXPECT_EQ(opened(again).count("notice"), 0u) << again.out;
        EXPECT_EQ(loadedLevel(again), c.level);
    }
}

// A -wal beside the store that belongs to another database: SQLite would replay it over the
// store (and a writer's close would checkpoint it in). Progress must survive.
TEST_F(StoreCli, AJournalLeftByAnotherDatabaseIsSetAsideAndProgressKept) {
    twtest::sql(store(), progress(4));
    const std::string other = (dir.path() / "other.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                 "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x');",
                 nullptr, nullptr, nullptr);
    fs::copy_file(other + "-wal", store() + "-wal");  // while it is open: the frames are still there
    sqlite3_close(db);
    const std::string journal = slurp(store() + "-wal");
    ASSERT_FALSE(journal.empty());

    const Outcome r = play(store());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(loadedLevel(r), 4) << r.out;
    const auto o = opened(r);
    EXPECT_EQ(o.value("mode", ""), "read_write");
    EXPECT_EQ(slurp(o.value("moved_to", "")), journal);
    EXPECT_EQ(r.errCount("left by another database"), 1) << r.err;
    const Outcome d = dump(store());
    EXPECT_EQ(d.exitCode, 0) << d.err;
    EXPECT_NE(d.out.find("Available level\tint\t4\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("award_for_level_1\tint\t3\n"), std::string::npos) << d.out;
}

TEST_F(StoreCli, AnIntegerKeyHoldingSomethingElseReadsAsAbsentAndItsRowStays) {
    for (const std::string stored : {"'abc'", "'4x'", "2.9", "'7'"}) {
        SCOPED_TRACE(stored);
        twtest::TempDir here;
        const std::string p = (here.path() / "prefs.sqlite").string();
        twtest::sql(p, progress(1) + "UPDATE prefs SET value = " + stored + " WHERE key = 'Available level';");
        const std::string log = (here.path() / "t.log").string();
        const Outcome r = play(p, {"--log", log});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(loadedLevel(r), 1);  // the default, not 0 repaired to 1, 4 or 2
        const std::string logged = slurp(log);
        int lines = 0;
        for (auto at = logged.find("key 'Available level'"); at != std::string::npos;
             at = logged.find("key 'Available level'", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1) << logged;
        // Nothing wrote the key, so the row is as it was.
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT quote(value) FROM prefs WHERE key = 'Available level'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), stored);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

// As root the folder is made read-only for the run by running the game as "nobody".
TEST_F(StoreCli, AStoreInAReadOnlyFolderIsShownAndSaysOnceItWillNotBeSaved) {
    const bool root = geteuid() == 0;
    const int nobody = 65534;
    ::chmod(dir.path().c_str(), 0755);  // the script is read from here
    if (root) {
        // A build inside a private folder (a CI clone under mktemp -d, say) is out of nobody's reach.
        Invocation probe;
        probe.args = {"--help"};
        probe.uid = nobody;
        if (twtest::runTapworks(probe).exitCode != 0) GTEST_SKIP() << "user nobody cannot run " << TAPWORKS_BINARY;
    }
    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case c : {Case{"sound store", false}, Case{"damaged store", true}}) {
        SCOPED_TRACE(c.name);
        twtest::TempDir here;
        const fs::path folder = here.path() / "ro";
        fs::create_directory(folder);
        const std::string p = (folder / "prefs.sqlite").string();
        if (c.damaged) {
            std::ofstream(p, std::ios::binary) << std::string("SQLite format 3\0", 16) << "junk";
        } else {
            twtest::sql(p, progress(3));
        }
        ::chmod(p.c_str(), 0600);
        ::chmod(here.path().c_str(), 0755);
        if (root) {
            ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
            ::chmod(folder.c_str(), 0755);  // root's, so nobody cannot write it
        } else {
            ::chmod(folder.c_str(), 0555);
        }
        const auto before = snapshot(folder.string());
        const Outcome r = play(p, {}, root ? nobody : -1);
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(opened(r).value("mode", ""), "read_only") << r.out;
        EXPECT_EQ(r.errCount("will not be saved"), 1) << r.err;
        EXPECT_EQ(r.errCount("moved aside to"), 0) << r.err;
        EXPECT_EQ(opened(r).count("moved_to"), 0u);
        EXPECT_EQ(loadedLevel(r), c.damaged ? 1 : 3);  // the progress is shown
        EXPECT_EQ(snapshot(folder.string()), before);
    }
}

TEST_F(StoreCli, DumpIsAReadOnlyInspectorThatShowsEveryRow) {
    // Missing, damaged and foreign files: a reason and a non-zero exit, nothing created.
    const std::string missing = (dir.path() / "nothing-here.sqlite").string();
    const std::string damaged = dir.write("damaged.sqlite", std::string("SQLite format 3\0", 16) + "junk junk");
    const std::string foreign = (dir.path() / "other.db").string();
    twtest::sql(foreign, "CREATE TABLE notes(id, body);");
    for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
             {missing, "no store at"}, {damaged, "damaged"}, {foreign, "not a Tapworks store"},
             {dir.path().string(), "is a directory"}}) {
        SCOPED_TRACE(path);
        const auto before = snapshot(dir.path().string());
        const Outcome r = dump(path);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(dir.path().string()), before);
    }
    // Every row, odd ones flagged, each on one line.
    twtest::sql(store(), std::string(twtest::kStoreTable) +
                             "INSERT INTO prefs VALUES('Available level','int','4x'), ('big','int',1099511627776), "
                             "('half','int',2.9), ('fine','int',-7), ('music','text','on'), ('word','text',42), "
                             "('tabbed','text','a' || char(9) || 'b' || char(10) || 'c\\d');");
    const auto before = snapshot(dir.path().string());
    const Outcome r = dump(store());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Available level\tint\t4x\t! not an integer (the game reads it as absent)\n"
              "big\tint\t1099511627776\t! out of range for a 32-bit integer (the game reads it as absent)\n"
              "fine\tint\t-7\n"
              "half\tint\t2.9\t! not an integer (the game reads it as absent)\n"
              "music\ttext\ton\n"
              "tabbed\ttext\ta\\tb\\nc\\\\d\n"
              "word\ttext\t42\t! not text (the game reads it as absent)\n");
    EXPECT_EQ(snapshot(dir.path().string()), before);
}

// A run killed after a save leaves its rows in the -wal; the dump reads them without adding
// an -shm beside the store.
TEST_F(StoreCli, DumpReadsAJournalLeftByAKilledRunWithoutTouchingIt) {
    const std::string live = (dir.path() / "live.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, (std::string(twtest::kStoreTable) + "PRAGMA wal_autocheckpoint=0;").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "INSERT INTO prefs VALUES('Available level','int',5);", nullptr, nullptr, nullptr);
    fs::copy_file(live, store());
    fs::copy_file(live + "-wal", store() + "-wal");
    sqlite3_close(db);
    fs::remove(live);
    const auto before = snapshot(dir.path().string());
    const Outcome r = dump(store());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Available level\tint\t5\n");
    EXPECT_EQ(snapshot(dir.path().string()), before);
}

TEST_F(StoreCli, StoreAndLogArePrivateAndOnlyWhereTheyShouldBe) {
    struct stat st {};
    // A new store under a permissive umask is still 0600; so is a new log.
    const std::string fresh = (dir.path() / "fresh" / "prefs.sqlite").string();
    const std::string log = (dir.path() / "run.log").string();
    Invocation permissive;
    permissive.args = {"--headless", "--seconds", "0.2", "--prefs", fresh, "--log", log};
    permissive.umask = 0;
    Outcome r = twtest::runTapworks(permissive);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An existing world-readable store and log are tightened, the store with a log line.
    twtest::sql(store(), progress(2));
    ::chmod(store().c_str(), 0644);
    ::chmod(log.c_str(), 0644);
    r = twtest::runTapworks({"--headless", "--seconds", "0.2", "--prefs", store(), "--log", log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(::stat(store().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(slurp(log).find("mode 0644); now 0600"), std::string::npos) << slurp(log);

    // --log never creates folders.
    const fs::path nowhere = dir.path() / "no" / "such";
    r = twtest::runTapworks({"--headless", "--seconds", "0.2", "--prefs", store(), "--log", (nowhere / "t.log").string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("cannot write the log file"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "no"));

    // A relative XDG_DATA_HOME is ignored: the store goes under HOME, not the working folder.
    const fs::path home = dir.path() / "home";
    fs::create_directory(home);
    Invocation relative;
    relative.args = {"--headless", "--seconds", "0.2"};
    relative.env = {{"XDG_DATA_HOME", "relative/data"}, {"HOME", home.string()}};
    relative.cwd = dir.path().string();
    r = twtest::runTapworks(relative);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(home / ".local/share/tapworks/prefs.sqlite"));
    EXPECT_FALSE(fs::exists(dir.path() / "relative"));
}

}  // namespace
