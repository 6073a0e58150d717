// A first start lays its new store down without a sync at each step: what must still hold is
// that the file's contents and the folder's entry for it reach the disk before play, and that
// the store is a whole one. Seen through strace (skipped where it is missing).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "cli_support.h"
#include "test_support.h"

namespace {

bool haveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

std::string one(const std::string& db, const char* sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

}  // namespace

TEST(FirstStartStore, TheNewStoreAndItsFolderAreSyncedBeforePlay) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
    twtest::TempDir dir;
    const std::string folder = (dir.path() / "data").string();
    const std::string store = folder + "/prefs.sqlite";
    const std::string trace = (dir.path() / "trace").string();
    // -y names each descriptor's file; the first frame's "scene_loaded" comes after the syncs.
    // (LeakSanitizer cannot run under a tracer.)
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=fsync,fdatasync,write -o " + trace + " " + TAPWORKS_BINARY +
                            " --headless --events --seconds 0.1 --prefs " + store + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream lines(twtest::slurp(trace));
    bool fileSynced = false, folderSynced = false, played = false, syncedBeforePlay = false;
    for (std::string line; std::getline(lines, line);) {
        const bool sync = line.find("sync(") != std::string::npos && line.find("= 0") != std::string::npos;
        if (sync && line.find("<" + store + ">") != std::string::npos) fileSynced = true;
        if (sync && line.find("<" + folder + ">") != std::string::npos) folderSynced = true;
        if (!played && line.find("write(") != std::string::npos && line.find("scene_loaded") != std::string::npos) {
            played = true;
            syncedBeforePlay = fileSynced && folderSynced;
        }
    }
    EXPECT_TRUE(fileSynced) << twtest::slurp(trace);
    EXPECT_TRUE(folderSynced) << twtest::slurp(trace);
    EXPECT_TRUE(played);
    EXPECT_TRUE(syncedBeforePlay);
    // A whole store: the table in place, the write-ahead journal switched on, nothing damaged.
    EXPECT_EQ(one(store, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(one(store, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one(store, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'"), "1");
}
