#pragma once
// The platform log: levelled lines to stderr, a log file and any listeners.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tw {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void debug(std::string_view line) { write(LogLevel::Debug, line); }
    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);
    // A warning said once per run for each `id` (a damaged value read again on every recount).
    void warningOnce(const std::string& id, std::string_view line);

    // Lines below this level are dropped from stderr (the file keeps everything).
    void setStderrLevel(LogLevel level) { stderrLevel_ = level; }
    // Writes to this file (created 0600, its folder must exist) from now on, starting with
    // the lines logged before the first file was opened; false when it cannot be opened.
    bool openFile(const std::string& path);
    // Listeners see every line (the headless runner turns them into events).
    int addListener(Listener l);
    void removeListener(int id);
    // Number of lines written at or above `level` so far.
    int count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

private:
    LogLevel stderrLevel_ = LogLevel::Info;
    std::FILE* file_ = nullptr;
    // Lines from before the file opened (the store opens first), for the file's head: one
    // buffer reserved up front, so a line logged in a frame allocates nothing.
    static constexpr std::size_t kEarlyLines = 200;
    static constexpr std::size_t kEarlyBytes = 32 * 1024;
    std::string early_;
    std::size_t earlyLines_ = 0;
    bool earlyDone_ = false;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    int counts_[4] = {0, 0, 0, 0};
    std::unordered_set<std::string> said_;
};

const char* levelName(LogLevel level);

}  // namespace tw
