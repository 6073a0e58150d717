// The preferences store: round trips across processes, damage, kills mid-save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "test_support.h"

using namespace tw;
namespace fs = std::filesystem;

namespace {

// Tests the preferences store against a real SQLite file in a temporary directory that each test
// gets anew. Apart from the first case, values are written by one store and read by another, often
// across a fork, so the checks see the file and not memory. Files the store moves aside are found
// by name through damagedCopies, which the damage test expects to list something and the kill test
// expects to stay empty.
struct Prefs : ::testing::Test {
    twtest::TempDir dir;
    Log log;
    std::string file() const { return (dir.path() / "prefs.sqlite").string(); }
    void SetUp() override { log.setStderrLevel(LogLevel::Error); }
    // Companion files match as well, so one damaged store can give several names. They come back
    // without their directory and in no fixed order.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(entry.path().filename().string());
        return out;
    }
};

TEST_F(Prefs, ReadsSeeUnsavedWritesAndDefaultsCoverAbsentOrOtherType) {
    PreferencesStore s(log);
    s.open(file());
    EXPECT_EQ(s.getInt("award_for_level_3", -1), -1);
    s.setInt("award_for_level_3", 2);
    EXPECT_EQ(s.getInt("award_for_level_3", -1), 2);  // before any save
    s.setString("music", "on");
    EXPECT_EQ(s.getInt("music", 7), 7);                // text read as integer → default
    EXPECT_EQ(s.getString("award_for_level_3", "x"), "x");
    s.setInt("music", 1);                              // a key may change type
    EXPECT_EQ(s.getInt("music", 0), 1);
}

TEST_F(Prefs, SavedValuesSurviveIntoAnotherProcessAndUnsavedOnesDoNot) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child builds its own log and store after the fork, since an open SQLite connection
        // must not be carried across one.
        Log l;
        PreferencesStore s(l);
        s.open(file());
        s.setInt("Play count", 1);
        s.setInt("big", INT32_MIN);
        s.setString("mylastLenguage", "Русский ✓");
        s.save();
        s.setInt("unsaved", 5);
        // Leaves without running destructors or the test framework's exit code, so nothing gets a
        // last chance to write the unsaved key.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    PreferencesStore s(log);
    s.open(file());
    EXPECT_EQ(s.getInt("Play count", 0), 1);
    EXPECT_EQ(s.getInt("big", 0), INT32_MIN);
    EXPECT_EQ(s.getString("mylastLenguage", ""), "Русский ✓");
    EXPECT_FALSE(s.hasKey("unsaved"));
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask drops the file type bits. What remains must let the owner read and write and give
    // nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Prefs, DamagedFileIsMovedAsideNeverDeletedAndTheStoreStartsEmpty) {
    // The explicit length of 16 keeps the zero byte that ends SQLite's header string. The file
    // thus starts like a database, and only what follows shows that it is not one.
    const std::string garbage = std::string("SQLite format 3\0", 16) + "and then words, not pages.......";
    std::ofstream(file(), std::ios::binary) << garbage;
    std::ofstream(file() + "-wal") << "junk";
    PreferencesStore s(log);
    s.open(file());
    EXPECT_TRUE(s.values().empty());
    EXPECT_EQ(s.mode(), PreferencesStore::Mode::ReadWrite);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);  // told once
    // The file and its companions (the -wal, and the -shm SQLite added while reading it).
    const auto copies = damagedCopies();
    // The main file and its -wal are certain, a -shm may come on top, hence a lower bound.
    ASSERT_GE(copies.size(), 2u);
    std::string main;
    int wal = 0;
    for (const auto& c : copies) {
        if (c.ends_with("-wal")) ++wal;
        else if (!c.ends_with("-shm")) main = c;
    }
    EXPECT_EQ(wal, 1);
    std::ifstream kept(dir.path() / main, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, garbage);
    // The fresh store works.
    s.setInt("k", 4);
    EXPECT_TRUE(s.save());
    PreferencesStore again(log);
    again.open(file());
    EXPECT_EQ(again.getInt("k", 0), 4);
}

TEST_F(Prefs, KillsInTheMiddleOfSavesNeverCorruptNorLoseACompletedSave) {
    // All rounds share one file, so each child carries on from the counter the killed one before
    // it left behind.
    for (int round = 0; round < 12; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            Log l;
            PreferencesStore s(l);
            s.open(file());
            for (int i = s.getInt("counter", 0) + 1;; ++i) {
                // 20 keys a save, all carrying the same number: a torn save would show.
                for (int k = 0; k < 20; ++k) s.setInt("key_" + std::to_string(k), i);
                s.setInt("counter", i);
                // The number is reported only after save has returned true, so whatever the parent
                // reads was already saved.
                if (s.save() && write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must give up its own write end, or reading would wait forever instead of
        // ending once the child is dead.
        close(pipeFd[1]);
        // Round 0 reads up to 5 reports before the kill, round 11 up to 38, so the kill lands at
        // different ages of the file.
        int last = 0, got = 0;
        // Let it complete a varying number of saves, then kill it mid-flight.
        for (int n = 0; n < 5 + round * 3 && read(pipeFd[0], &got, sizeof got) == sizeof got; ++n) last = got;
        kill(child, SIGKILL);
        // Waiting first means no more reports can arrive. Those still in the pipe are then read,
        // so that last is the newest one.
        waitpid(child, nullptr, 0);
        while (read(pipeFd[0], &got, sizeof got) == sizeof got) last = got;
        close(pipeFd[0]);

        PreferencesStore s(log);
        s.open(file());
        ASSERT_TRUE(damagedCopies().empty()) << "round " << round;
        const int counter = s.getInt("counter", -1);
        // The child may die after a save but before reporting it, so the counter can be ahead of
        // last but not behind it.
        EXPECT_GE(counter, last) << "a completed save was lost in round " << round;
        for (int k = 0; k < 20; ++k) EXPECT_EQ(s.getInt("key_" + std::to_string(k), -1), counter);
    }
}

}  // namespace
