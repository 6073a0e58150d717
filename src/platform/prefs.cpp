#include "platform/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace tw {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','text')), "
    "value NOT NULL)";

bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) *error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}
// An absent or empty file is fine (a new store); otherwise it must carry SQLite's header.
bool looksLikeDatabase(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return true;
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() == 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
}
}  // namespace

PreferencesStore::PreferencesStore(Log& log) : log_(log) {}

PreferencesStore::~PreferencesStore() { closeDatabase(); }

std::string PreferencesStore::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tapworks";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tapworks";
    return "./tapworks-data";
}

void PreferencesStore::closeDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PreferencesStore::openDatabase(const std::string& path) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const bool existed = fs::exists(path, ec);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        log_.error("preferences store " + path + ": cannot open: " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        closeDatabase();
        return false;
    }
    if (!existed) ::chmod(path.c_str(), 0600);
    sqlite3_busy_timeout(db_, 2000);
    std::string err;
    // FULL: a completed save must survive a power cut, not only a crash.
    if (!exec(db_, "PRAGMA journal_mode=WAL", &err) || !exec(db_, "PRAGMA synchronous=FULL", &err) ||
        !exec(db_, kSchema, &err)) {
        log_.error("preferences store " + path + ": " + err);
        closeDatabase();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (fs::exists(companion, ec)) ::chmod(companion.c_str(), 0600);
    }
    return true;
}

bool PreferencesStore::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        log_.error("preferences store " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    std::map<std::string, Value> loaded;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!k || !t) continue;
        const std::string type = t;
        if (type == "int") {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v < INT32_MIN || v > INT32_MAX) {
                log_.warning("preferences store " + path_ + ": key '" + k + "' holds an out-of-range integer; ignored");
                continue;
            }
            loaded[k] = static_cast<std::int32_t>(v);
        } else {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            loaded[k] = std::string(v ? v : "");
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        log_.error("preferences store " + path_ + ": reading failed: " + sqlite3_errmsg(db_));
        return false;
    }
    values_ = std::move(loaded);
    return true;
}

void PreferencesStore::moveAside(const std::string& why) {
    closeDatabase();
    char stamp[32];
    const std::time_t now = std::time(nullptr);  // only names the moved file; never game state
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::error_code ec;
    std::string aside = path_ + ".damaged-" + stamp;
    // Two damaged files in one second must not overwrite each other.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        if (fs::exists(from, ec)) fs::rename(from, aside + suffix, ec);
    }
    log_.error("preferences store " + path_ + " is damaged (" + why + "); moved aside to " + aside +
               "; starting with an empty store");
}

void PreferencesStore::open(const std::string& path) {
    closeDatabase();
    values_.clear();
    dirty_.clear();
    path_ = path;
    if (path.empty()) return;
    // Check the header first: SQLite would otherwise touch the companions of a foreign file.
    if (!looksLikeDatabase(path)) {
        moveAside("not a store file");
        if (!openDatabase(path)) log_.error("preferences store " + path + ": progress will not be saved this run");
        return;
    }
    if (openDatabase(path) && loadAll()) {
        exec(db_, "PRAGMA quick_check", nullptr);
        return;
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) return;  // could not create it: stay in memory, logged above
    moveAside("cannot be read");
    if (!openDatabase(path)) log_.error("preferences store " + path + ": progress will not be saved this run");
}

std::int32_t PreferencesStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return fallback;
}

std::string PreferencesStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void PreferencesStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    dirty_.insert(key);
}

void PreferencesStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_.insert(key);
}

bool PreferencesStore::save() {
    ++saves_;
    if (!db_ || dirty_.empty()) return db_ != nullptr || path_.empty();
    std::string err;
    if (!exec(db_, "BEGIN IMMEDIATE", &err)) {
        log_.error("preferences store " + path_ + ": save failed: " + err);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &st,
                                 nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const Value& v = values_.at(*it);
        sqlite3_bind_text(st, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (auto* i = std::get_if<std::int32_t>(&v)) {
            sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, *i);
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(st, 2, "text", 4, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok) err = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (ok && exec(db_, "COMMIT", &err)) {
        const int written = static_cast<int>(dirty_.size());
        dirty_.clear();
        if (saveListener_) saveListener_(written);
        return true;
    }
    exec(db_, "ROLLBACK", nullptr);
    log_.error("preferences store " + path_ + ": save failed: " + err);
    return false;
}

}  // namespace tw
