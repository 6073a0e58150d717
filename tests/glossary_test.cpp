// docs/GLOSSARY.md names every class of the game, and every file it points at exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(Glossary, NamesEveryGameClass) {
    const fs::path repo = TAPWORKS_SOURCE_DIR;
    std::ifstream doc(repo / "docs/GLOSSARY.md");
    ASSERT_TRUE(doc) << "docs/GLOSSARY.md is missing";
    // Rows: | `name` | what | `file` | type | keys |
    const std::regex row(R"re(^\|\s*`([A-Za-z_]\w*)`\s*\|[^|]*\|\s*`([^`]+)`)re");
    std::set<std::string> named;
    std::string line;
    std::smatch m;
    while (std::getline(doc, line))
        if (std::regex_search(line, m, row)) {
            named.insert(m[1]);
            EXPECT_TRUE(fs::exists(repo / m[2].str())) << "docs/GLOSSARY.md: row `" << m[1] << "` points at " << m[2]
                                                       << ", which does not exist";
        }
    const std::regex decl(R"re(^(class|struct)\s+([A-Za-z_]\w*)\s*(final\s*)?(:(?!:)|\{))re");
    int classes = 0;
    for (const char* folder : {"progress", "level", "mechanisms", "menu", "market", "ads", "render"}) {
        const fs::path dir = repo / "src" / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            while (std::getline(in, line))
                if (std::regex_search(line, m, decl)) {
                    ++classes;
                    EXPECT_TRUE(named.count(m[2])) << "docs/GLOSSARY.md has no row for `" << m[2] << "` ("
                                                   << fs::relative(entry.path(), repo).string()
                                                   << "): add one saying what it does, its file, scene type and store keys";
                }
        }
    }
    EXPECT_GT(classes, 30) << "found too few classes; is TAPWORKS_SOURCE_DIR right?";
}

}  // namespace
