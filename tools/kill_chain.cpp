// kill_chain: plays a chain of won and lost levels through the game binary on one store and
// SIGKILLs it, at random moments and just after the moments a save happens. After every kill
// the store must open, `tapworks prefs dump` must read it, and no progress may have gone
// backwards: available level, unlocks, awards and records (the interstitial counter lvlWins
// wraps by design), and every save the game reported before the kill must be there.
//
//   kill_chain [--kills N] [--seed S] [--binary PATH] [--keep]
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"

namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, long long>;

// The seed fixes the random generator but not the whole run: how far a child got decides which
// draws are made next, and the timing of processes differs from one run to the next.
struct Options {
    int kills = 200;
    unsigned seed = 1;
    std::string binary;
    bool keep = false;
};

// A child process and the read end of its output. Nothing here cleans up by itself: whoever calls
// spawn must read `out` to its end, fclose it and then waitpid on `pid`, or a descriptor and a
// zombie process stay behind.
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;  // its --events
};

// Starts args[0] with its output going into a pipe and its error output dropped. args[0] has to be
// a path, since execv does not search PATH. A failed pipe ends the whole tool with status 2.
Child spawn(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The copy onto descriptor 1 has to come before the two closes below: it keeps the pipe
        // open once the original descriptors are gone.
        dup2(fds[1], 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        // These pointers borrow the strings in `args`, which live on in the forked copy of memory
        // until execv replaces it. The null pointer added after the loop marks the end of the list
        // for execv.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv failed. _exit skips the exit handlers and the stdio buffers copied
        // from the parent, which would otherwise run or be written twice. The parent sees 127 as a
        // non-zero exit status.
        _exit(127);
    }
    // The parent must drop its own write end, or the fgets loops would wait for more output after
    // the child has died instead of seeing the end of the file.
    close(fds[1]);
    return {pid, fdopen(fds[0], "r")};
}

// Every integer row of the store, read without changing it. False when it cannot be read.
bool readStore(const std::string& path, Snapshot& out, std::string& why) {
    out.clear();
    // A missing store counts as readable and empty. That still fails later if progress was seen
    // before, because regression() then finds the guarded keys gone.
    if (!fs::exists(path)) return true;  // killed before the first save
    sqlite3* db = nullptr;
    // Read-only also means that SQLite does not create a file here, so the check cannot produce
    // the store it is looking for.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "?");
        // SQLite usually hands back a handle even when opening fails, so it has to be closed on
        // this path too. The message is copied into `why` first because it belongs to the handle.
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    sqlite3_stmt* st = nullptr;
    // On a sound database the check yields a single row with the text "ok"; otherwise the first
    // row describes a problem, and that text becomes the reason.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!r || std::strcmp(r, "ok") != 0) {
            why = std::string("integrity check: ") + (r ? r : "?");
            ok = false;
        }
    }
    sqlite3_finalize(st);
    if (ok && sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 'int'", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
    } else if (ok) {
        // The message has to be taken before sqlite3_close, which frees the handle that holds it.
        why = std::string("cannot read the prefs table: ") + sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_close(db);
    return ok;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What must never go backwards from `before` to `after`; empty when nothing did.
std::string regression(const Snapshot& before, const Snapshot& after) {
    // Walks the keys of `before`, so keys that are new in `after` pass unnoticed. The first
    // offence in key order is returned and the rest are not looked at.
    for (const auto& [key, was] : before) {
        const auto it = after.find(key);
        const bool raised = startsWith(key, "award_for_level_") || startsWith(key, "lvl_number_") ||
                            key == "Available level";
        // Records improve downwards, the other guarded keys upwards. A record going from 15 to 12
        // passes and from 12 to 15 is reported; an award going from 3 to 2 is reported. Equal
        // values pass both ways.
        const bool lowered = startsWith(key, "myRecordForLevel_");
        if (!raised && !lowered) continue;
        if (it == after.end()) return key + " is gone (was " + std::to_string(was) + ")";
        if (raised && it->second < was)
            return key + " went down from " + std::to_string(was) + " to " + std::to_string(it->second);
        if (lowered && it->second > was)
            return key + " got worse from " + std::to_string(was) + " to " + std::to_string(it->second);
    }
    return "";
}

}  // namespace

// Exit status: 2 when the tool could not be set up or was called wrongly, 1 when a check failed or
// too few kills landed, 0 otherwise.
int main(int argc, char** argv) {
    Options o;
    o.binary = (fs::path(argv[0]).parent_path() / "tapworks").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value fails the `i + 1 < argc` test, falls through to the last
        // branch and prints the usage.
        if (a == "--kills" && i + 1 < argc) o.kills = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--binary" && i + 1 < argc) o.binary = argv[++i];
        else if (a == "--keep") o.keep = true;
        else {
            std::fprintf(stderr, "usage: kill_chain [--kills N] [--seed S] [--binary PATH] [--keep]\n");
            return 2;
        }
    }
    std::mt19937 rng(o.seed);
    // mkdtemp writes the final name over the X characters, so it needs this modifiable string,
    // which holds the real folder name afterwards.
    std::string dirTemplate = (fs::temp_directory_path() / "tapworks-kill-XXXXXX").string();
    if (!mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path dir = dirTemplate;
    const std::string store = (dir / "prefs.sqlite").string();
    const std::string solutions = tw::Engine::defaultAssetDirectory() + "/solutions/";
    // Losses: level 3 and level 5 fired too late miss their finish.
    const std::string loss = (dir / "loss.txt").string();
    if (FILE* f = std::fopen(loss.c_str(), "w")) {
        std::fputs("4 tap\n", f);
        std::fclose(f);
    }
    // Counts upwards from level_01.txt and stops at the first gap, so files after a gap are not
    // played.
    int levels = 0;
    while (fs::exists(solutions + "level_0" + std::to_string(levels + 1) + ".txt")) ++levels;
    if (levels == 0) {
        std::fprintf(stderr, "kill_chain: no solutions in %s\n", solutions.c_str());
        return 2;
    }

    // One whole run first, unkilled, to learn how long a run lasts.
    double typicalMicros = 0;
    {
        // The calibration run gets its own store, so the chain below starts from a store that does
        // not exist yet.
        const std::string scratch = (dir / "calibrate.sqlite").string();
        const auto started = std::chrono::steady_clock::now();
        Child c = spawn({o.binary, "--headless", "--events", "--prefs", scratch, "--scene", "1", "--script",
                         solutions + "level_01.txt"});
        // The output has to be read even though it is not used: a child that fills the pipe would
        // block on writing and not reach its exit.
        char drain[4096];
        while (std::fgets(drain, sizeof drain, c.out)) {
        }
        std::fclose(c.out);
        int status = 0;
        waitpid(c.pid, &status, 0);
        typicalMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "kill_chain: %s does not run (status %d)\n", o.binary.c_str(), status);
            return 2;
        }
        // SQLite may leave these two side files next to a database in write-ahead mode. Removing a
        // file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(scratch + suffix);
    }

    // Merged key by key over the rounds rather than taken from the last one, so a value is held
    // against the best ever seen.
    Snapshot best;  // the most progress seen so far
    int kills = 0, aimed = 0, finished = 0, checks = 0, failures = 0;
    // Counts and prints but does not stop anything itself. The round goes on with its other
    // checks, and the loop condition ends the chain before the next one.
    auto fail = [&](const std::string& what) {
        ++failures;
        std::fprintf(stderr, "kill_chain: after kill %d: %s\n", kills, what.c_str());
    };
    // A run can end before its kill arrives, so there may be more rounds than kills. Four times
    // the wanted number is the limit: 200 kills get at most 800 rounds.
    for (int round = 0; kills < o.kills && failures == 0 && round < o.kills * 4; ++round) {
        // count() is asked first because operator[] would insert a zero for a missing key, and
        // regression() would then guard that made-up value.
        const int available = static_cast<int>(best.count("Available level") ? best["Available level"] : 1);
        std::vector<std::string> args{o.binary, "--headless", "--events", "--prefs", store};
        int level = 0;
        if (rng() % 4 == 0) {
            level = rng() % 2 ? 3 : 5;
            args.insert(args.end(), {"--scene", std::to_string(level), "--script", loss});
        } else {
            // Picks among the levels already reached that also have a solution. With 8 solutions
            // and level 4 available the draw gives 1 to 4; with level 12 available it gives 1 to
            // 8.
            level = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(std::max(available, 1), levels)));
            char name[32];
            std::snprintf(name, sizeof name, "level_%02d.txt", level);
            args.insert(args.end(), {"--scene", std::to_string(level), "--script", solutions + name});
        }
        const bool aim = rng() % 2 == 0;
        const auto started = std::chrono::steady_clock::now();
        Child c = spawn(args);
        // Aimed kills land just after a line that a save follows or finished.
        char line[4096];
        bool killed = false, sawSave = false;
        Snapshot confirmed;  // awards the game reported as won and then saved
        int wonAward = -1;
        if (aim) {
            while (std::fgets(line, sizeof line, c.out)) {
                const std::string s = line;
                if (s.find("\"event\":\"win\"") != std::string::npos) {
                    const auto at = s.find("\"award\":");
                    if (at != std::string::npos) wonAward = std::atoi(s.c_str() + at + 8);
                }
                const bool save = s.find("\"event\":\"store_save\"") != std::string::npos;
                if (save && wonAward >= 0) confirmed["award_for_level_" + std::to_string(level)] = wonAward;
                if (save || s.find("\"event\":\"finish_touched\"") != std::string::npos ||
                    s.find("\"event\":\"win\"") != std::string::npos) {
                    sawSave = sawSave || save;
                    // A delay of 0 to 2999 microseconds spreads the kills over the work that
                    // surrounds the reported event, instead of hitting the same point in each
                    // round.
                    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
                    killed = ::kill(c.pid, SIGKILL) == 0;
                    break;
                }
            }
        } else {
            // The delay goes up to 1.2 times a typical run. At 50000 microseconds that is 0 to
            // 60000, so the last moments of a run are covered too, at the price of some runs
            // ending first.
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long>(std::uniform_real_distribution<double>(0, 1.2)(rng) * typicalMicros)));
            killed = ::kill(c.pid, SIGKILL) == 0;
        }
        // Reads what is left in the pipe up to its end, which comes once the child has gone.
        while (std::fgets(line, sizeof line, c.out)) {
        }
        std::fclose(c.out);
        int status = 0;
        // Waiting here makes sure the process is gone before the store is opened, so the checks
        // look at what it left behind and not at a file still being written.
        waitpid(c.pid, &status, 0);
        // kill() also succeeds on a process that has exited but has not been waited for, so its
        // result is not enough. The wait status tells whether SIGKILL really ended the run.
        const bool byKill = killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!byKill) {
            ++finished;
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
            // A sliding average that follows the real run length as the machine's load changes:
            // 50000 with a new run of 60000 becomes 52000. Killed runs are left out because they
            // would pull it down.
            typicalMicros = 0.8 * typicalMicros + 0.2 * micros;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a run ended with status " + std::to_string(status));
        } else {
            ++kills;
            aimed += aim;
        }
        // The store after the run or the kill.
        ++checks;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                fail("the game moved the store aside as damaged: " + entry.path().string());
        Snapshot now;
        std::string why;
        if (!readStore(store, now, why)) {
            fail(why);
            // Without a readable snapshot the comparisons below would have nothing to work on.
            break;
        }
        if (fs::exists(store)) {
            // A second reader for the same store: readStore talks to SQLite directly, this goes
            // through the binary's own command. It runs on a killed store before the next round
            // plays on it.
            Child dump = spawn({o.binary, "prefs", "dump", "--prefs", store});
            while (std::fgets(line, sizeof line, dump.out)) {
            }
            std::fclose(dump.out);
            int ds = 0;
            waitpid(dump.pid, &ds, 0);
            if (!WIFEXITED(ds) || WEXITSTATUS(ds) != 0) fail("tapworks prefs dump failed with status " + std::to_string(ds));
        }
        if (const std::string r = regression(best, now); !r.empty()) fail(r);
        for (const auto& [key, award] : confirmed)
            if (!now.count(key) || now[key] < award)
                fail(key + ": the game reported a save of award " + std::to_string(award) + " but the store has " +
                     (now.count(key) ? std::to_string(now[key]) : std::string("nothing")));
        for (const auto& [key, v] : now) {
            const bool lowered = startsWith(key, "myRecordForLevel_");
            // Keeps the lower value for records and the higher one for other keys. Counters that
            // may wrap land here too, which does no harm because regression() does not look at
            // them.
            if (!best.count(key) || (lowered ? v < best[key] : v > best[key])) best[key] = v;
        }
    }
    std::printf("kill_chain: %d kills (%d aimed at saves, %d at random), %d runs finished, %d store checks, "
                "available level %lld\n",
                kills, aimed, kills - aimed, finished, checks, best.count("Available level") ? best["Available level"] : 0);
    // Without --keep the folder is removed even after a failure, so a store that needs looking at
    // has to be reproduced with that option.
    if (!o.keep) fs::remove_all(dir);
    else std::printf("kill_chain: store kept in %s\n", dir.c_str());
    // Gets here when the rounds ran out first, for example because the runs kept ending before
    // their kill. Too few kills is a failed test, even with clean checks.
    if (failures == 0 && kills < o.kills) {
        std::fprintf(stderr, "kill_chain: only %d of %d kills landed\n", kills, o.kills);
        return 1;
    }
    return failures ? 1 : 0;
}
