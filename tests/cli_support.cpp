/*
 * Starts the tapworks binary in a child process and gathers what it left behind for the tests to
 * judge. The child writes stdout and stderr to files in a temporary folder, which are read back
 * once it has ended, and the event lines can then be picked out of the text. The other helpers
 * work on the disk around a run: a database can be prepared with SQL beforehand, and two folder
 * snapshots, one before and one after, show whether anything changed.
 */
#include "cli_support.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace fs = std::filesystem;

namespace twtest {

const char* const kStoreTable =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL);";

std::vector<nlohmann::json> Outcome::events(const std::string& type) const { return eventsOfType(out, type); }

std::vector<nlohmann::json> eventsOfType(const std::string& out, const std::string& type) {
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        // Parsing without exceptions: a line that opens with a brace but is not valid JSON comes
        // back discarded and is passed over.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("event", "") == type) found.push_back(j);
    }
    return found;
}

int Outcome::errCount(const std::string& text) const {
    int n = 0;
    // The search resumes behind each match, so overlapping ones count once: "aa" occurs once in
    // "aaa".
    for (auto at = err.find(text); at != std::string::npos; at = err.find(text, at + text.size())) ++n;
    return n;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Outcome runTapworks(const Invocation& how) {
    TempDir io;
    const std::string outPath = (io.path() / "out").string(), errPath = (io.path() / "err").string();
    const pid_t child = fork();
    if (child == 0) {
        const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // 126 tells that the set-up failed, 127 further down that the binary could not be started.
        // _exit leaves without running the exit handlers copied from the test process.
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(126);
        if (how.umask >= 0) ::umask(static_cast<mode_t>(how.umask));
        // Removal comes before setting, so a name listed in both ends up set.
        for (const auto& name : how.unset) unsetenv(name.c_str());
        for (const auto& [name, value] : how.env) setenv(name.c_str(), value.c_str(), 1);
        // The groups go first, because after setuid the process no longer has the right to change
        // them.
        if (how.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(how.uid)) != 0 ||
                             setuid(static_cast<uid_t>(how.uid)) != 0))
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(TAPWORKS_BINARY)};
        for (const auto& a : how.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TAPWORKS_BINARY, argv.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    // A run that hangs (on a FIFO, say) is a failure, not a stuck suite.
    pid_t done = 0;
    // Looks every 10 ms without blocking; 6000 rounds make the 60 s limit.
    for (int waited = 0; child > 0 && (done = waitpid(child, &status, WNOHANG)) == 0; ++waited) {
        if (waited == 6000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            r.err = "(killed after 60 s)\n";
            break;
        }
        usleep(10000);
    }
    // A run that was killed, or never forked, keeps the exit code -1.
    if (done == child && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = slurp(outPath);
    r.err += slurp(errPath);
    return r;
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto rel = fs::relative(entry.path(), dir).string();
        // Links are not followed, so a symbolic link is noted as special and not as its target.
        const auto st = fs::symlink_status(entry.path());
        if (fs::is_regular_file(st)) {
            const std::string bytes = slurp(entry.path().string());
            out[rel] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        }
        else out[rel] = fs::is_directory(st) ? "<dir>" : "<special>";
        struct stat raw {};
        if (::lstat(entry.path().c_str(), &raw) == 0) out[rel] += "|mode " + std::to_string(raw.st_mode);
    }
    return out;
}

void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "") << " in: " << statements;
    sqlite3_free(msg);
    sqlite3_close(db);
}

}  // namespace twtest
