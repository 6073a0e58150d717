/*
 * Opens an SQLite file read-only and turns it into an Inspection: the shape of its tables, any
 * damage or other failure, and the rows that could be read. inspect drives the sequence of shape,
 * integrity check and row scans, stopping early when a step leaves nothing to read. The helpers
 * report through the shared Inspection, where noteError sorts SQLite errors into damage and
 * failure. Rows pass through classify, which settles the value or the problem of each. examinePath
 * stands apart: it looks at the path and header through the file system, without SQLite.
 */
#include "platform/prefs_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <set>

namespace tw::prefs_file {

// value has no declared type, so SQLite stores integers and texts unconverted, as classify
// expects. Column order, types and constraints must stay in step with the list in shapeOf, or new
// stores will be reported as WrongColumns.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','text')), "
    "value NOT NULL)";

PathInfo examinePath(const std::string& path) {
    PathInfo info;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A dangling symbolic link also ends here as Missing, because stat follows it.
        if (errno == ENOENT) return info;
        info.kind = PathKind::Unreachable;
        info.error = std::strerror(errno);
        return info;
    }
    if (S_ISDIR(st.st_mode)) info.kind = PathKind::Directory;
    else if (!S_ISREG(st.st_mode)) info.kind = PathKind::Special;
    else info.kind = PathKind::Regular;
    if (info.kind != PathKind::Regular) return info;
    info.mode = st.st_mode & 07777;
    if (st.st_size == 0) {
        info.sqliteHeader = true;
        return info;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        info.kind = PathKind::Unreachable;
        info.error = std::strerror(errno);
        return info;
    }
    char header[16] = {};
    const ssize_t n = ::read(fd, header, sizeof header);
    if (n < 0) {
        info.kind = PathKind::Unreachable;
        info.error = std::strerror(errno);
    }
    ::close(fd);
    // The literal has 15 characters, and its terminating NUL is the 16th byte compared. A shorter
    // file fails on n, as does a failed read, where n is -1.
    info.sqliteHeader = n == 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
    return info;
}

const char* describe(PathKind kind) {
    switch (kind) {
        case PathKind::Directory: return "a directory";
        case PathKind::Special: return "a device or other special file";
        case PathKind::Missing: return "missing";
        case PathKind::Unreachable: return "unreachable";
        case PathKind::Regular: return "a file";
    }
    return "a file";
}

std::string describe(const StoredValue& v) {
    switch (v.storage) {
        case SQLITE_INTEGER: return std::to_string(v.integer);
        case SQLITE_FLOAT: {
            char buf[64];
            // to_chars gives the shortest digits that read back as the same double, so 2.9 stays
            // "2.9". It writes no terminator, hence the end pointer.
            const auto r = std::to_chars(buf, buf + sizeof buf, v.real);
            return std::string(buf, r.ptr);
        }
        case SQLITE_TEXT: return v.bytes;
        case SQLITE_BLOB: {
            static const char* hex = "0123456789abcdef";
            std::string out = "x'";
            for (unsigned char c : v.bytes) out += {hex[c >> 4], hex[c & 15]};
            return out + "'";
        }
        default: return "NULL";
    }
}

Row classify(std::string key, std::string type, StoredValue value) {
    Row row{std::move(key), std::move(type), std::move(value), {}, {}};
    // Refers to the value inside row, since the parameter has been moved from. From here on
    // exactly one of read and problem gets filled.
    const StoredValue& v = row.value;
    if (v.storage == SQLITE_NULL) {
        row.problem = "no value";
    } else if (row.type == "int") {
        if (v.storage != SQLITE_INTEGER) row.problem = "not an integer";
        else if (v.integer < INT32_MIN || v.integer > INT32_MAX) row.problem = "out of range for a 32-bit integer";
        else row.read = static_cast<std::int32_t>(v.integer);
    } else if (row.type == "text") {
        if (v.storage != SQLITE_TEXT) row.problem = "not text";
        else row.read = v.bytes;
    } else {
        row.problem = "unknown type '" + row.type + "'";
    }
    return row;
}

namespace {

bool isDamage(int code) {
    // Extended result codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A URI lets us ask for read-only (and, for the main file alone, immutable) access.
std::string uriFor(const std::string& path, Journal journal) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/._-~", c)) {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + (journal == Journal::MainFileOnly ? "?mode=ro&immutable=1" : "?mode=ro");
}

struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        // A failed open can still hand back a handle that must be closed. sqlite3_close refuses
        // while statements are open, so the helpers finalize theirs before returning.
        if (db) sqlite3_close(db);
    }
};

void noteError(Inspection& out, sqlite3* db, int code) {
    // There is no handle when SQLite could not allocate one; the code's generic text then serves.
    // The first message of each kind is kept, as later ones tend to follow from it.
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (isDamage(code)) {
        if (out.damage.empty()) out.damage = msg;
    } else if (out.failure.empty()) {
        out.failure = msg;
    }
}

std::string columnText(sqlite3_stmt* st, int i) {
    // The text call comes before the byte count, so the count is that of the UTF-8 form. Numbers
    // are converted to text, which shapeOf uses for its flags, and embedded NULs survive.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

StoredValue columnValue(sqlite3_stmt* st, int i) {
    StoredValue v;
    // The type must be read before any value call, because a conversion leaves sqlite3_column_type
    // undefined.
    v.storage = sqlite3_column_type(st, i);
    if (v.storage == SQLITE_INTEGER) v.integer = sqlite3_column_int64(st, i);
    else if (v.storage == SQLITE_FLOAT) v.real = sqlite3_column_double(st, i);
    else if (v.storage == SQLITE_TEXT) v.bytes = columnText(st, i);
    else if (v.storage == SQLITE_BLOB) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        // SQLite returns a null pointer for a zero-length blob.
        v.bytes.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    }
    return v;
}

// Runs `sql` and collects the first column of every row; false on an error (noted).
bool firstColumn(Inspection& out, sqlite3* db, const char* sql, std::vector<std::string>& values) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) values.push_back(columnText(st, 0));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        noteError(out, db, rc);
        return false;
    }
    return true;
}

Shape shapeOf(Inspection& out, sqlite3* db) {
    std::vector<std::string> tables;
    // On an error the shape is still Empty, but damage or failure is set, so healthy() stays
    // false. Names starting with sqlite_ belong to SQLite's own tables.
    if (!firstColumn(out, db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'",
                     tables))
        return Shape::Empty;
    if (tables.empty()) return Shape::Empty;
    // One table besides prefs is enough to make the database Foreign.
    if (tables.size() != 1 || tables[0] != "prefs") return Shape::Foreign;
    // Our columns: key TEXT (the primary key), type TEXT NOT NULL, value (no type) NOT NULL.
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> columns;
    if (sqlite3_prepare_v2(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs')", -1, &st,
                           nullptr) != SQLITE_OK) {
        noteError(out, db, sqlite3_errcode(db));
        return Shape::WrongColumns;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        columns.push_back(columnText(st, 0) + ":" + columnText(st, 1) + ":" + columnText(st, 2) + ":" +
                          columnText(st, 3));
    sqlite3_finalize(st);
    // Name, type, not-null flag and primary key position, in table order. key shows 0 for not-null
    // because SQLite does not imply it for a TEXT primary key.
    const std::vector<std::string> ours = {"key:TEXT:0:1", "type:TEXT:1:0", "value::1:0"};
    return columns == ours ? Shape::Store : Shape::WrongColumns;
}

// Reads rows until the end or the first error; true when it reached the end. A query that
// does not prepare is noted only when `notePrepare` (a table without rowids has no order).
bool readRows(Inspection& out, sqlite3* db, const char* sql, bool notePrepare, std::vector<Row>& rows,
              std::set<std::string>& seen) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Nothing to finalize here: a failed prepare leaves st null.
    if (rc != SQLITE_OK && !notePrepare) return false;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // A TEXT primary key in SQLite may hold NULL, and such a row has no key to list.
            if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
            std::string key = columnText(st, 0);
            // seen is shared by the passes, so a later one adds just the rows the earlier ones
            // missed. insert copies the key, which leaves it free to be moved below.
            if (!seen.insert(key).second) continue;
            rows.push_back(classify(std::move(key), columnText(st, 1), columnValue(st, 2)));
        }
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return true;
    noteError(out, db, rc);
    return false;
}

}  // namespace

Inspection inspect(const std::string& path, Journal journal) {
    Inspection out;
    Db handle;
    const int rc = sqlite3_open_v2(uriFor(path, journal).c_str(), &handle.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                   nullptr);
    if (rc != SQLITE_OK) {
        noteError(out, handle.db, rc);
        return out;
    }
    sqlite3* db = handle.db;
    // Waits up to two seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db, 2000);
    out.opened = true;
    out.shape = shapeOf(out, db);
    // Damage alone does not stop here: the integrity check may describe it better, and rows may
    // still be readable.
    if (out.shape == Shape::Foreign || !out.failure.empty()) return out;

    std::vector<std::string> report;
    if (firstColumn(out, db, "PRAGMA integrity_check(20)", report) && !report.empty() && report[0] != "ok")
        out.damage = "integrity check: " + report[0];
    if (out.shape == Shape::Empty || !out.failure.empty()) return out;

    // A scan stops at the first broken page; a second one from the other end reaches the
    // rows behind it (a store is a rowid table; a hand-made one may not be).
    std::set<std::string> seen;
    // With rows 1 to 9 and the page of 4 to 6 broken, the first pass yields 1 to 3 and the second
    // 9 to 7. If neither query prepares, the plain one below runs and notes its error.
    if (!readRows(out, db, "SELECT key, type, value FROM prefs ORDER BY rowid", false, out.rows, seen)) {
        readRows(out, db, "SELECT key, type, value FROM prefs ORDER BY rowid DESC", false, out.rows, seen);
        if (seen.empty()) readRows(out, db, "SELECT key, type, value FROM prefs", true, out.rows, seen);
    }
    std::sort(out.rows.begin(), out.rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    // A table we cannot read with the store's columns is damage of the store, not a failure.
    if (out.shape == Shape::WrongColumns && !out.failure.empty() && out.damage.empty()) {
        // A prefs table without a value column, for example, makes the queries fail with an
        // ordinary SQL error, which noteError filed under failure.
        out.damage = out.failure;
        out.failure.clear();
    }
    return out;
}

}  // namespace tw::prefs_file
