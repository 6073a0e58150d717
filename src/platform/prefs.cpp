/*
 * Serves preference reads from a map in memory and writes changed keys to an SQLite file on
 * save(). open() resets the state, then openFile() inspects the path before any writable
 * connection is made and picks one course: create, adopt and open for writing, salvage, set a
 * journal aside, read only or refuse. The courses that end writable pass through openWritable(),
 * which alone sets ReadWrite. The setters touch values_ and dirty_ only; dirty_ is emptied by a
 * successful commit or a new open().
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace tw {

namespace {
using prefs_file::Inspection;
using prefs_file::Journal;
using prefs_file::Row;
using prefs_file::Shape;

// Never a row the game writes: the test write at open uses it and rolls back.
constexpr const char* kProbeKey = "\x01tapworks-write-test";

// Runs SQL that needs no bound values or result rows. The message can be null even on failure, for
// instance when memory runs out, so the text of the result code stands in for it. Callers that do
// not need the reason pass a null error.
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

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// NAME.TAG-YYYYMMDD-HHMMSS, numbered when one already exists from the same second.
std::string asideName(const std::string& path, const char* tag) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);  // only names the moved file; never game state
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::string name = path + "." + tag + "-" + stamp;
    // All three names must be free because rename() replaces an existing target without a word,
    // and a -wal and -shm may be moved to the same base name. The first clash gives a name ending
    // in -1, the next in -2.
    for (int n = 1; exists(name) || exists(name + "-wal") || exists(name + "-shm"); ++n)
        name = path + "." + tag + "-" + stamp + "-" + std::to_string(n);
    return name;
}

// The mask drops the file type bits: a raw mode of 0100644 gives 0644.
std::string modeText(unsigned mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", mode & 07777);
    return buf;
}
}  // namespace

PreferencesStore::PreferencesStore(Log& log) : log_(log) {}

PreferencesStore::~PreferencesStore() { closeDatabase(); }

std::string PreferencesStore::defaultDirectory() {
    // A relative XDG_DATA_HOME is invalid and must be ignored, not taken from the working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/tapworks";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tapworks";
    return "./tapworks-data";
}

// Calling it twice does no harm, and the null db_ it leaves is what save() tests. Statements must
// be finalized first, as sqlite3_close refuses a connection that still has some.
void PreferencesStore::closeDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Unsaved changes from an earlier store are dropped here, so they cannot end up in the next one;
// the save count and the listener stay. With an empty path the mode is left at Memory.
void PreferencesStore::open(const std::string& path) {
    closeDatabase();
    values_.clear();
    dirty_.clear();
    path_ = path;
    mode_ = Mode::Memory;
    notice_.clear();
    movedTo_.clear();
    recovered_ = 0;
    if (path.empty()) return;
    openFile();
    if (notice_.empty()) return;
    if (mode_ == Mode::Refused) log_.error(notice_);
    else log_.warning(notice_);
}

void PreferencesStore::openFile() {
    const std::string& path = path_;
    const prefs_file::PathInfo info = prefs_file::examinePath(path);
    switch (info.kind) {
        case prefs_file::PathKind::Missing: return createAndOpen({});
        case prefs_file::PathKind::Directory:
        case prefs_file::PathKind::Special:
            mode_ = Mode::Refused;
            notice_ = "preferences store " + path + " is " + prefs_file::describe(info.kind) +
                      ", not a store file; nothing was changed";
            return;
        case prefs_file::PathKind::Unreachable:
            return readOnly("preferences store " + path + " cannot be read (" + info.error +
                            "); progress will not be saved this run");
        case prefs_file::PathKind::Regular: break;
    }
    if (!info.sqliteHeader) {
        mode_ = Mode::Refused;
        notice_ = "preferences store " + path + " is not a Tapworks store (not an SQLite file); nothing was changed";
        return;
    }
    // Look first through a read-only connection: a writer's close would checkpoint whatever
    // -wal lies beside the file into it, foreign or not.
    const bool journal = exists(path + "-wal");
    Inspection seen = prefs_file::inspect(path, journal ? Journal::WithWal : Journal::MainFileOnly);
    if (journal && ((seen.failure.empty() && !seen.healthy()) || seen.shape == Shape::Empty)) {
        // The file is judged again without its journal. If it is Empty with the journal but an
        // intact Store without it, the journal goes aside; if it is healthy and Empty both ways,
        // the journal stays and opening goes on.
        Inspection mainFile = prefs_file::inspect(path, Journal::MainFileOnly);
        // A journal that turns an intact store into damage or another database (or empties
        // it) was left by another database.
        if (mainFile.healthy() && (!seen.healthy() || mainFile.shape == Shape::Store)) {
            tightenMode(info.mode);
            return setAsideForeignJournal(mainFile);
        }
    }
    // Not being able to look is kept apart from damage: the file may be intact, so it is neither
    // moved nor rewritten.
    if ((!seen.opened && seen.damage.empty()) || !seen.failure.empty())
        return readOnly("preferences store " + path + " cannot be read (" + seen.failure +
                        "); progress will not be saved this run");
    if (seen.shape == Shape::Foreign) {
        mode_ = Mode::Refused;
        notice_ = "preferences store " + path +
                  " is another program's SQLite database (it has no prefs table); nothing was changed";
        return;
    }
    // This comes after the Foreign check so that another program's database, refused above, keeps
    // its permissions.
    tightenMode(info.mode);
    if (!seen.damage.empty()) return salvage(seen, seen.damage);
    if (seen.shape == Shape::WrongColumns) return salvage(seen, "its prefs table has the wrong columns");
    // Values are taken over before the write attempt, so they can be read even if it fails.
    adopt(seen.rows);
    std::string error;
    if (!openWritable(error))
        readOnly("preferences store " + path + " cannot be written (" + error +
                 "); your progress is shown but will not be saved this run");
}

// Called with no rows for a missing store, and by salvage() with the rows it read. Each way out
// adopts the rows, so a failed write costs the saving but not the progress shown in this run.
void PreferencesStore::createAndOpen(const std::vector<Row>& rows) {
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // Created 0600 in one step (SQLite gives its -wal and -shm the same mode).
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        adopt(rows);
        return readOnly("preferences store " + path_ + " cannot be created (" + std::strerror(errno) +
                        "); progress will not be saved this run");
    }
    ::close(fd);
    std::string error;
    // Only an empty store takes the fresh path with its delayed syncs. Rows to copy need
    // synchronous=FULL set first, so that their commit is itself synced.
    if (!openWritable(error, rows.empty()) || !copyRows(rows, error)) {
        closeDatabase();
        adopt(rows);
        return readOnly("preferences store " + path_ + " cannot be written (" + error +
                        "); progress will not be saved this run");
    }
    adopt(rows);
}

// Returns true only with db_ open, the table present and a write tried out; on false the
// connection is closed and error says why. The open flags leave out SQLITE_OPEN_CREATE, so a file
// that has vanished is an error and is not made anew with SQLite's default permissions.
bool PreferencesStore::openWritable(std::string& error, bool fresh) {
    closeDatabase();
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; it carries the message
        // and must still be closed. A null one means it could not be allocated.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        closeDatabase();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // A new, empty store gets its table while it still keeps a rollback journal, with no
    // sync at any step, so the table lies in the file itself; the switch to the write-ahead
    // journal only marks the file's header, and that journal stays empty until the first
    // save. The file and its folder are then synced once each (makeDurable).
    const bool laidDown = !fresh || (exec(db_, "PRAGMA synchronous=OFF", &error) && exec(db_, prefs_file::kSchema, &error));
    sqlite3_stmt* st = nullptr;
    std::string journal;
    if (laidDown && sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        journal = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    bool ok = journal == "wal";
    if (ok) {
        if (error.empty()) error = "cannot keep a write-ahead journal beside it";
        // FULL: a completed save must survive a power cut, not only a crash.
        ok = (fresh || exec(db_, "PRAGMA synchronous=FULL", &error)) && exec(db_, prefs_file::kSchema, &error);
    } else if (error.empty()) {
        error = "cannot keep a write-ahead journal beside it";
    }
    // The test write: one row of each type, rolled back. A store that opens but cannot take
    // a save is found here, not at the first win.
    if (ok && (ok = exec(db_, "BEGIN IMMEDIATE", &error))) {
        const std::string probe = std::string("INSERT OR REPLACE INTO prefs(key, type, value) VALUES('") + kProbeKey +
                                  "', 'int', 0), ('" + kProbeKey + "t', 'text', 'x')";
        ok = exec(db_, probe.c_str(), &error);
        exec(db_, "ROLLBACK", nullptr);
    }
    // A fresh store has run without syncs up to here. FULL must be on before the first save, and
    // makeDurable() makes up for the syncs that were skipped.
    if (ok && fresh) ok = exec(db_, "PRAGMA synchronous=FULL", &error) && makeDurable(error);
    if (!ok) {
        closeDatabase();
        // SQLite only says it cannot open a file; a read-only folder is the usual reason.
        std::string folder = fs::path(path_).parent_path().string();
        if (folder.empty()) folder = ".";
        if (::access(folder.c_str(), W_OK) != 0) error = "its folder " + folder + " cannot be written: " + std::strerror(errno);
        return false;
    }
    error.clear();
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat st2 {};
        const std::string companion = path_ + suffix;
        // Companions that were already there keep their old mode, so one with 0644 (0644 & 077 is
        // 044) is cut to 0600 here.
        if (::stat(companion.c_str(), &st2) == 0 && (st2.st_mode & 077)) ::chmod(companion.c_str(), 0600);
    }
    mode_ = Mode::ReadWrite;
    return true;
}

bool PreferencesStore::makeDurable(std::string& error) {
    // Anything a write-ahead journal holds goes into the file first (nothing, for a store
    // made as above). Then the file's contents, and the folder's entry for it.
    if (!exec(db_, "PRAGMA wal_checkpoint(FULL)", &error)) return false;
    const int file = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0 || ::fdatasync(file) != 0) {
        error = std::string("cannot be synced to disk: ") + std::strerror(errno);
        if (file >= 0) ::close(file);
        return false;
    }
    ::close(file);
    // Syncing the file does not cover its name in the folder; without this second sync a power cut
    // could leave no file at that path.
    std::string folder = fs::path(path_).parent_path().string();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return true;  // a folder that cannot be opened to sync is no reason to refuse the store
    ::fsync(dir);
    ::close(dir);
    return true;
}

// All accepted rows go in or none do: a failure rolls back and sets recovered_ to 0, so the count
// matches what the file holds. After a failed step ok stays false, and the remaining rows are
// passed over.
bool PreferencesStore::copyRows(const std::vector<Row>& rows, std::string& error) {
    if (rows.empty()) return true;
    if (!exec(db_, "BEGIN IMMEDIATE", &error)) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &st,
                                 nullptr) == SQLITE_OK;
    for (const Row& r : rows) {
        // The new table holds only what it can: a row of an unknown type stays in the old file.
        if (!ok || (r.type != "int" && r.type != "text") || r.value.storage == SQLITE_NULL) continue;
        sqlite3_bind_text(st, 1, r.key.c_str(), static_cast<int>(r.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, r.type.c_str(), static_cast<int>(r.type.size()), SQLITE_TRANSIENT);
        // The value goes over as it was stored, mistyped or not: the game rewrites it when it
        // writes the key.
        const auto& v = r.value;
        if (v.storage == SQLITE_INTEGER) sqlite3_bind_int64(st, 3, v.integer);
        else if (v.storage == SQLITE_FLOAT) sqlite3_bind_double(st, 3, v.real);
        else if (v.storage == SQLITE_TEXT)
            sqlite3_bind_text(st, 3, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_blob(st, 3, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (ok) ++recovered_;
        sqlite3_reset(st);
    }
    // The message is read before ROLLBACK, which would replace it.
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (ok && exec(db_, "COMMIT", &error)) return true;
    exec(db_, "ROLLBACK", nullptr);
    recovered_ = 0;
    return false;
}

// Keys are not marked dirty, since these values come from a file and are not changes. A row that
// holds neither type gets no entry, so getInt() and getString() return their fallback for it.
void PreferencesStore::adopt(const std::vector<Row>& rows) {
    values_.clear();
    for (const Row& r : rows) {
        if (auto* i = std::get_if<std::int32_t>(&r.read)) {
            values_[r.key] = *i;
        } else if (auto* t = std::get_if<std::string>(&r.read)) {
            values_[r.key] = *t;
        } else {
            log_.warning("preferences store " + path_ + ": key '" + r.key + "' (" + r.type + ") holds " +
                         prefs_file::describe(r.value) + ", " + r.problem +
                         "; read as absent until the game writes it");
        }
    }
}

// The store moves first: if that rename fails, nothing has changed and the rows are shown read
// only. Its -wal and -shm then follow under the same new base name, so that SQLite can still pair
// them, and a new store is made in the old place. The damaged files are kept, not deleted.
void PreferencesStore::salvage(const Inspection& seen, const std::string& why) {
    const std::string aside = asideName(path_, "damaged");
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        adopt(seen.rows);
        return readOnly("preferences store " + path_ + " is damaged (" + why + ") and cannot be moved aside (" +
                        std::strerror(errno) + "); the progress that could be read is shown but will not be saved "
                        "this run");
    }
    movedTo_ = aside;
    std::string stuck;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        if (exists(from) && ::rename(from.c_str(), (aside + suffix).c_str()) != 0 && stuck.empty())
            stuck = from + ": " + std::strerror(errno);
    }
    if (!stuck.empty()) {
        // A new store beside the old journal would replay it: stay read only.
        adopt(seen.rows);
        return readOnly("preferences store " + path_ + " is damaged (" + why + "); it was moved aside to " + aside +
                        " but its journal could not be (" + stuck + "); progress will not be saved this run");
    }
    createAndOpen(seen.rows);
    // On failure createAndOpen() has already set a notice; it is kept, placed after the account of
    // the damage.
    if (mode_ != Mode::ReadWrite) {
        notice_ = "preferences store " + path_ + " was damaged (" + why + ") and moved aside to " + aside + "; " +
                  notice_;
        return;
    }
    // The count is of rows copied, not rows read: if 12 were read and 2 have an unknown type, it
    // says 10.
    notice_ = "preferences store " + path_ + " was damaged (" + why + "); it was moved aside to " + aside +
              " and the " + std::to_string(recovered_) + " entries that could still be read were copied into a new store";
}

// The main file is intact and stays in place; only the journal moves. It must be gone before
// openWritable(), because a writable connection would read it and could checkpoint it into the
// store. The -shm is an index of that journal, so it goes along.
void PreferencesStore::setAsideForeignJournal(const Inspection& mainFile) {
    const std::string aside = asideName(path_, "foreign");
    adopt(mainFile.rows);
    if (::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str()) != 0)
        return readOnly("preferences store " + path_ + " has a journal (-wal) left by another database that cannot " +
                        "be moved aside (" + std::strerror(errno) + "); your progress is shown but will not be saved " +
                        "this run");
    movedTo_ = aside + "-wal";
    if (exists(path_ + "-shm")) ::rename((path_ + "-shm").c_str(), (aside + "-shm").c_str());
    std::string error;
    if (!openWritable(error))
        return readOnly("preferences store " + path_ + " had a journal left by another database (moved aside to " +
                        movedTo_ + ") and cannot be written (" + error + "); your progress is shown but will not " +
                        "be saved this run");
    notice_ = "preferences store " + path_ + " had a journal (-wal) left by another database; it was moved aside to " +
              movedTo_ + " and your progress was kept";
}

// Only the group and other bits count: 0640 & 077 is 040, so that file becomes 0600, while 0700 is
// left alone. A failed chmod is logged and opening goes on.
void PreferencesStore::tightenMode(unsigned mode) {
    if ((mode & 077) == 0) return;
    if (::chmod(path_.c_str(), 0600) == 0)
        log_.info("preferences store " + path_ + " was open to other users (mode " + modeText(mode) + "); now 0600");
    else
        log_.warning("preferences store " + path_ + " is open to other users (mode " + modeText(mode) +
                     ") and cannot be restricted: " + std::strerror(errno));
}

// Closing db_ is what stops the saving; the setters still change values_, so the run goes on with
// its own changes.
void PreferencesStore::readOnly(const std::string& notice) {
    closeDatabase();
    mode_ = Mode::ReadOnly;
    notice_ = notice;
}

// Nothing is converted: a stored text "5" yields the fallback, not 5.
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

// The key may change its type here. dirty_ is a set, so three writes to one key are saved as one
// row with the last value.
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
    // Without a connection only Memory counts as success. With one and nothing dirty the answer is
    // true, with no transaction and no listener call; saves_ has gone up all the same.
    if (!db_ || dirty_.empty()) return db_ != nullptr || mode_ == Mode::Memory;
    std::string err;
    if (!exec(db_, "BEGIN IMMEDIATE", &err)) {
        log_.error("preferences store " + path_ + ": save failed: " + err);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &st,
                                 nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        // at() finds each dirty key: the setters fill both containers, and open() clears both
        // before rows are adopted.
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
    // dirty_ is cleared only after COMMIT, so a failed save can be tried again whole. The listener
    // runs last, and keys it sets stay pending for the next save.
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
