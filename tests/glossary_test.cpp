// docs/GLOSSARY.md names every class of the game, and every file it points at exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <vector>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Compares the glossary with the game's headers as plain text, line by line. The test first reads
// the document's table, collecting the names and checking that each file exists, then walks the
// headers of the listed folders and looks up each class found in that set. The helpers below split
// a table row, take the text in backticks, and recognise a class definition.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Text before the first bar and after the last one counts as a cell, so n bars give n + 1 cells:
// "| a | b |" gives "", " a ", " b " and "".
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
        cells.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

// The text between the first pair of backticks, "" when there is none.
std::string quoted(const std::string& cell) {
    // When there is no first backtick the second search is skipped, because a + 1 would wrap round
    // to 0. A lone backtick also gives "".
    const std::size_t a = cell.find('`'), b = a == std::string::npos ? a : cell.find('`', a + 1);
    return b == std::string::npos ? "" : cell.substr(a + 1, b - a - 1);
}

// The name a line declares as "class NAME" or "struct NAME" with a base list or a body.
std::string declaredClass(const std::string& line) {
    std::size_t i;
    // The prefix must sit at column 0, so indented nested types and "enum class" are passed over.
    if (line.rfind("class ", 0) == 0) i = 6;
    else if (line.rfind("struct ", 0) == 0) i = 7;
    else return "";
    std::size_t j = i;
    while (j < line.size() && isWordChar(line[j])) ++j;
    const std::string name = line.substr(i, j - i);
    while (j < line.size() && line[j] == ' ') ++j;
    // Steps over the word so that j lands on the ':' or '{' after it, as in "class A final :
    // public B {".
    if (line.compare(j, 5, "final") == 0) j = line.find_first_not_of(' ', j + 5);
    if (name.empty() || j == std::string::npos || j >= line.size()) return "";
    // A single ':' starts a base list, while "::" means a qualified name and is refused. A forward
    // declaration stops at ';' and gives "".
    if (line[j] == '{' || (line[j] == ':' && (j + 1 >= line.size() || line[j + 1] != ':'))) return name;
    return "";
}

TEST(Glossary, NamesEveryGameClass) {
    const fs::path repo = TAPWORKS_SOURCE_DIR;
    std::ifstream doc(repo / "docs/GLOSSARY.md");
    ASSERT_TRUE(doc) << "docs/GLOSSARY.md is missing";
    // Rows: | `name` | what | `file` | type | keys |
    std::set<std::string> named;
    std::string line;
    while (std::getline(doc, line)) {
        const auto cells = cellsOf(line);
        // A full row has six bars and so seven cells, the first of them empty; the name is then
        // cell 1 and the file cell 3.
        if (cells.size() < 6 || !cells[0].empty()) continue;
        const std::string name = quoted(cells[1]), file = quoted(cells[3]);
        // Heading and separator rows have no backticks, so they drop out here.
        if (name.empty() || file.empty()) continue;
        named.insert(name);
        EXPECT_TRUE(fs::exists(repo / file)) << "docs/GLOSSARY.md: row `" << name << "` points at " << file
                                             << ", which does not exist";
    }
    int classes = 0;
    for (const char* folder : {"progress", "level", "mechanisms", "menu", "market", "ads", "render"}) {
        const fs::path dir = repo / "src" / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            while (std::getline(in, line))
                if (const std::string name = declaredClass(line); !name.empty()) {
                    ++classes;
                    EXPECT_TRUE(named.count(name)) << "docs/GLOSSARY.md has no row for `" << name << "` ("
                                                   << fs::relative(entry.path(), repo).string()
                                                   << "): add one saying what it does, its file, scene type and store keys";
                }
        }
    }
    // Missing folders are skipped silently above, so with a wrong root the loop would check
    // nothing and pass; this count makes that fail.
    EXPECT_GT(classes, 30) << "found too few classes; is TAPWORKS_SOURCE_DIR right?";
}

}  // namespace
