/*
 * Prints the rows of a preferences store as tab-separated lines for the prefs dump command.
 * prefsCommand() settles the path, rejects what is not a store, inspects the file and then prints;
 * when a -wal lies beside the store, a JournalCopy is inspected in its place. The exit code tells
 * the outcomes apart: 0 for a dump with nothing to report, 1 for a problem with the store, 2 for
 * wrong arguments.
 */
#include "platform/prefs_dump.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/prefs_file.h"
#include "platform/run_options.h"

namespace fs = std::filesystem;

namespace tw {

// Keeps a field on one line and free of tabs, so a reader can split the line at its tabs. The
// backslash is doubled to tell an escaped tab from a backslash followed by t. The unsigned type
// matters: bytes from 0x80 up, as in UTF-8, would be negative where char is signed and count as
// below 0x20.
std::string escapeDumpField(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[5];
                    // Four characters and the closing null fill buf exactly: byte 1 becomes \x01.
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "tapworks prefs dump: %s\n", why.c_str());
    return 1;
}

// A private copy of the file and its -wal, so that reading the journal creates nothing
// beside the store (SQLite would add an -shm index there).
class JournalCopy {
public:
    // On a failed step path_ stays empty, which is how the caller learns of it. dir_ is set before
    // the copying, so the destructor removes a half-made copy too. The copied journal is named
    // after the copied store plus -wal, because SQLite finds it by that name.
    explicit JournalCopy(const std::string& path) {
        std::string tmpl = (fs::temp_directory_path() / "tapworks-dump-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        dir_ = tmpl;
        std::error_code ec;
        const fs::path copy = dir_ / "prefs.sqlite";
        if (fs::copy_file(path, copy, ec) && fs::copy_file(path + "-wal", copy.string() + "-wal", ec))
            path_ = copy.string();
    }
    ~JournalCopy() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

}  // namespace

int prefsCommand(const std::vector<std::string>& args) {
    std::string path;
    if (args.size() < 2 || args[1] != "dump") {
        std::fputs("usage: tapworks prefs dump [--prefs PATH]\n", stderr);
        return 2;
    }
    // When --prefs is repeated, the last one counts.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--prefs" && i + 1 < args.size() && !args[i + 1].empty()) {
            path = args[++i];
        } else if (args[i] == "--prefs") {
            std::fputs("tapworks prefs dump: --prefs needs a file path\n", stderr);
            return 2;
        } else {
            std::fprintf(stderr, "tapworks prefs dump: unknown option '%s'\n", args[i].c_str());
            return 2;
        }
    }
    path = resolvePrefsPath(path);
    using prefs_file::PathKind;
    const prefs_file::PathInfo info = prefs_file::examinePath(path);
    if (info.kind == PathKind::Missing) return fail("no store at " + path);
    if (info.kind == PathKind::Unreachable) return fail("cannot read " + path + ": " + info.error);
    if (info.kind != PathKind::Regular)
        return fail(path + " is " + prefs_file::describe(info.kind) + ", not a store file");
    if (!info.sqliteHeader) return fail(path + " is not a Tapworks store (not an SQLite file)");

    std::error_code ec;
    // Declared outside the if so that the temporary folder lasts until the function returns;
    // inside it, the copy would be gone before inspect() reads source.
    std::optional<JournalCopy> copy;
    std::string source = path;
    auto journal = prefs_file::Journal::MainFileOnly;
    if (fs::exists(path + "-wal", ec)) {
        copy.emplace(path);
        if (copy->path().empty()) return fail("cannot read " + path + ": its -wal cannot be copied to read it");
        source = copy->path();
        journal = prefs_file::Journal::WithWal;
    }
    prefs_file::Inspection seen = prefs_file::inspect(source, journal);
    std::string journalNote;
    if (journal == prefs_file::Journal::WithWal && !seen.healthy()) {
        // The game sets aside a journal that breaks an intact store; show what it would keep.
        prefs_file::Inspection mainFile = prefs_file::inspect(path, prefs_file::Journal::MainFileOnly);
        if (mainFile.healthy()) {
            seen = std::move(mainFile);
            journalNote = path + "-wal was left by another database and is not read (the game moves it aside)";
        }
    }
    if (!seen.failure.empty()) return fail("cannot read " + path + ": " + seen.failure);
    if (seen.shape == prefs_file::Shape::Foreign)
        return fail(path + " is another program's SQLite database (no prefs table), not a Tapworks store");
    // Rows are printed before damage or wrong columns are reported, so what could be read still
    // comes out, though the exit code is 1.
    for (const auto& row : seen.rows) {
        std::string line = escapeDumpField(row.key) + "\t" + escapeDumpField(row.type) + "\t" +
                           escapeDumpField(prefs_file::describe(row.value));
        if (!row.problem.empty()) line += "\t! " + row.problem + " (the game reads it as absent)";
        std::printf("%s\n", line.c_str());
    }
    // Flushed now so that the rows come before the message on stderr when both go to one place.
    std::fflush(stdout);
    if (!seen.damage.empty()) return fail(path + " is damaged: " + seen.damage);
    if (seen.shape == prefs_file::Shape::WrongColumns) return fail(path + ": its prefs table has the wrong columns");
    if (!journalNote.empty()) return fail(journalNote);
    return 0;
}

}  // namespace tw
