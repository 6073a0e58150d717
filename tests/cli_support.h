#pragma once
// Runs the `tapworks` binary as a player would: arguments, environment, working folder,
// umask and (as root) another user, with stdout, stderr and exit code kept apart.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twtest {

// The `--events` lines of one type in a run's output.
std::vector<nlohmann::json> eventsOfType(const std::string& out, const std::string& type);

struct Invocation {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // set for the run ("" values are set empty)
    std::vector<std::string> unset;          // removed from the environment
    std::string cwd;
    int umask = -1;
    int uid = -1;  // run as this user and group (needs root)
};

struct Outcome {
    int exitCode = -1;
    std::string out, err;
    // The `--events` lines of one type.
    std::vector<nlohmann::json> events(const std::string& type) const;
    // How many times `text` occurs in stderr.
    int errCount(const std::string& text) const;
};

Outcome runTapworks(const Invocation& how);
inline Outcome runTapworks(std::vector<std::string> args) {
    Invocation how;
    how.args = std::move(args);
    return runTapworks(how);
}

// A file's bytes ("" when it cannot be read).
std::string slurp(const std::string& path);
// Every entry of a folder with its mode and a digest of each file, to show nothing changed.
std::map<std::string, std::string> snapshot(const std::string& dir);
// Runs SQL on a database file, creating it; fails the test on an error.
void sql(const std::string& path, const std::string& statements);
// SQL creating the store's table in WAL mode.
extern const char* const kStoreTable;

}  // namespace twtest
