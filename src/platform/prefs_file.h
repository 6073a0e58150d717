#pragma once
// The store's file looked at without changing it: what the path names, whether its SQLite
// database is a store, intact and readable, and every row with how the game reads it.
// The game's store and `tapworks prefs dump` both decide from this.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tw::prefs_file {

enum class PathKind { Missing, Regular, Directory, Special, Unreachable };

struct PathInfo {
    PathKind kind = PathKind::Missing;
    bool sqliteHeader = false;  // an empty regular file counts: SQLite takes it for a new database
    unsigned mode = 0;          // permission bits of a regular file
    std::string error;          // why a path is Unreachable or its header unreadable
};
// Follows symbolic links; reads at most the 16-byte header.
PathInfo examinePath(const std::string& path);
// "a directory", "a device or other special file", for messages.
const char* describe(PathKind kind);

// A value as SQLite holds it (`storage` is SQLITE_INTEGER, SQLITE_TEXT, ...).
struct StoredValue {
    int storage = 0;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};
// A readable form: 42, 2.9, the text itself, x'00ff', NULL.
std::string describe(const StoredValue& v);

struct Row {
    std::string key;
    std::string type;
    StoredValue value;
    // What the game reads: a 32-bit integer, a text, or nothing (absent) with the reason.
    std::variant<std::monostate, std::int32_t, std::string> read;
    std::string problem;
};
// How the game reads a row: an int row must hold exactly a 32-bit integer, a text row a text.
Row classify(std::string key, std::string type, StoredValue value);

enum class Shape {
    Empty,         // no tables yet: a new store
    Store,         // exactly the prefs table
    WrongColumns,  // a prefs table whose columns are not the store's
    Foreign,       // some other program's database
};

struct Inspection {
    bool opened = false;
    Shape shape = Shape::Empty;
    std::string damage;   // corruption or a failed integrity check; empty when intact
    std::string failure;  // could not be read for another reason (busy, I/O, permission)
    std::vector<Row> rows;  // every row that could be read, sorted by key
    bool healthy() const {
        return opened && damage.empty() && failure.empty() && (shape == Shape::Empty || shape == Shape::Store);
    }
};

enum class Journal {
    MainFileOnly,  // ignores any -wal beside it and creates nothing
    WithWal,       // reads the -wal as SQLite would (may create the -shm index)
};
Inspection inspect(const std::string& path, Journal journal);

// The statement that creates the store's one table.
extern const char* const kSchema;

}  // namespace tw::prefs_file
