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

struct sqlite3;

namespace tw {

class Log;

class PreferencesStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    explicit PreferencesStore(Log& log);
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Opens (creating) the store file; a damaged one is moved aside and the store starts
    // empty. An empty path keeps the store in memory only.
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    // The integer under `key`, or `fallback` when absent or stored as text.
    std::int32_t getInt(const std::string& key, std::int32_t fallback) const;
    // The text under `key`, or `fallback` when absent or stored as an integer.
    std::string getString(const std::string& key, const std::string& fallback) const;
    void setInt(const std::string& key, std::int32_t value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Writes every change since the last save; false (and a log line) when it failed,
    // in which case the changes stay pending for the next save.
    bool save();

    const std::map<std::string, Value>& values() const { return values_; }
    // Called after every save that reached the file, with the number of keys written.
    void setSaveListener(std::function<void(int keys)> l) { saveListener_ = std::move(l); }
    int saveCount() const { return saves_; }
    // The default data location: $XDG_DATA_HOME/tapworks or ~/.local/share/tapworks.
    static std::string defaultDirectory();

private:
    bool openDatabase(const std::string& path);
    bool loadAll();
    void closeDatabase();
    void moveAside(const std::string& why);

    Log& log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    int saves_ = 0;
    std::function<void(int)> saveListener_;
};

}  // namespace tw
