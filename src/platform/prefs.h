#pragma once
// The preferences store: a persistent map from text keys to 32-bit integers or texts.
// Reads see the last value written in this run; save() makes changes durable in one
// SQLite transaction.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs_file.h"

struct sqlite3;

namespace tw {

class Log;

class PreferencesStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    enum class Mode {
        Memory,     // no file: nothing outlives the run
        ReadWrite,  // saves reach the file
        ReadOnly,   // progress read from the file is shown; nothing is saved this run
        Refused,    // the path names something that is not a store; it was left alone
    };

    explicit PreferencesStore(Log& log);
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Opens the store file, creating it (0600) when absent. A damaged store is moved aside
    // after its readable rows are copied into a new one; a store that cannot be written is
    // read only; a directory, device, non-SQLite file or another program's database is
    // refused and left untouched. An empty path keeps the store in memory only.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    Mode mode() const { return mode_; }
    // What the player is told once about this store ("" when all is well); logged at open.
    const std::string& notice() const { return notice_; }
    // Where a damaged store was moved ("" when nothing was moved).
    const std::string& movedTo() const { return movedTo_; }
    // Rows copied from a damaged store into the new one.
    int recoveredRows() const { return recovered_; }

    // The integer under `key`, or `fallback` when absent or stored as text.
    std::int32_t getInt(const std::string& key, std::int32_t fallback) const;
    // The text under `key`, or `fallback` when absent or stored as an integer.
    std::string getString(const std::string& key, const std::string& fallback) const;
    void setInt(const std::string& key, std::int32_t value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Writes every change since the last save; false (and a log line) when it failed,
    // in which case the changes stay pending for the next save. A read-only store says so
    // once at open and returns false here silently.
    bool save();

    const std::map<std::string, Value>& values() const { return values_; }
    // Called after every save that reached the file, with the number of keys written.
    void setSaveListener(std::function<void(int keys)> l) { saveListener_ = std::move(l); }
    int saveCount() const { return saves_; }
    // The default data location: $XDG_DATA_HOME/tapworks (an absolute one only) or
    // ~/.local/share/tapworks.
    static std::string defaultDirectory();

private:
    void openFile();
    void createAndOpen(const std::vector<prefs_file::Row>& rows);
    bool openWritable(std::string& error, bool fresh = false);
    bool makeDurable(std::string& error);
    bool copyRows(const std::vector<prefs_file::Row>& rows, std::string& error);
    void adopt(const std::vector<prefs_file::Row>& rows);
    void salvage(const prefs_file::Inspection& seen, const std::string& why);
    void setAsideForeignJournal(const prefs_file::Inspection& mainFile);
    void tightenMode(unsigned mode);
    void readOnly(const std::string& notice);
    void closeDatabase();

    Log& log_;
    std::string path_;
    Mode mode_ = Mode::Memory;
    std::string notice_;
    std::string movedTo_;
    int recovered_ = 0;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    int saves_ = 0;
    std::function<void(int)> saveListener_;
};

}  // namespace tw
