// The include rules between folders: the engine layer includes nothing of the game, the game's
// folders include each other without loops, no two game files include each other in a circle
// (beyond references bound in scene data), and the level tools know no
// mechanism. Checked on the real tree, and on small graphs that break each rule. Components
// that reference each other in scene data need each other's types, so those includes are not
// counted as a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each file (its path below src/, or "tools/…") with the quoted includes it spells, and for
// each component file (path without extension) the classes its scene-bound references name.
struct Sources {
    std::map<std::string, std::set<std::string>> includes;
    std::map<std::string, std::set<std::string>> sceneRefs;
};

const std::set<std::string> kGameFolders = {"progress", "level", "mechanisms", "menu", "market", "ads", "render"};

std::string folderOf(const std::string& file) { return file.substr(0, file.find('/')); }
std::string unitOf(const std::string& file) { return fs::path(file).replace_extension().string(); }
std::string stemOf(const std::string& file) { return fs::path(file).stem().string(); }

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The path of a quoted include on this line ("" when it is none).
std::string quotedInclude(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return "";
    const std::size_t end = line.find('"', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Every "Handle<T> name" (or "Handle<T>> name") in `text`, as (T, name).
std::vector<std::pair<std::string, std::string>> handleFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = text.find("Handle<"); at != std::string::npos; at = text.find("Handle<", at + 1)) {
        std::size_t i = at + 7, j = i;
        while (j < text.size() && isWordChar(text[j])) ++j;
        if (j == i || j >= text.size() || text[j] != '>') continue;
        const std::string type = text.substr(i, j - i);
        while (j < text.size() && text[j] == '>') ++j;
        const std::size_t k = j;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        if (j == k) continue;
        const std::size_t n = j;
        while (j < text.size() && isWordChar(text[j])) ++j;
        if (j > n) out.emplace_back(type, text.substr(n, j - n));
    }
    return out;
}

Sources readSources(const fs::path& repo) {
    Sources s;
    auto scan = [&](const fs::path& dir, const std::string& prefix) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string key = prefix + fs::relative(entry.path(), dir).generic_string();
            auto& out = s.includes[key];
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (std::string inc = quotedInclude(line); !inc.empty()) out.insert(inc);
        }
    };
    scan(repo / "src", "");
    scan(repo / "tools", "tools/");
    // A reference field the registry binds ("Handle<T> name" in the header, "&C::name" in the
    // source): two components that name each other in scene data need each other's types.
    for (const auto& [file, _] : s.includes) {
        if (fs::path(file).extension() != ".h" || file.rfind("tools/", 0) == 0) continue;
        const std::string header = readFile(repo / "src" / file);
        const std::string source = readFile(repo / "src" / (unitOf(file) + ".cpp"));
        for (const auto& [type, name] : handleFields(header))
            if (source.find("::" + name + ")") != std::string::npos) s.sceneRefs[unitOf(file)].insert(type);
    }
    return s;
}

// Every group of nodes that reach each other (Tarjan), larger than one node, sorted.
std::vector<std::vector<std::string>> loops(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = edges.find(v); it != edges.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1) {
            std::sort(group.begin(), group.end());
            out.push_back(group);
        }
    };
    for (const auto& [v, _] : edges)
        if (!index.count(v)) visit(v);
    return out;
}

std::string joined(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : sep) + x;
    return s;
}

std::vector<std::string> includeProblems(const Sources& src) {
    std::vector<std::string> problems;
    std::map<std::string, std::set<std::string>> folders, units;
    // Which file of one node includes which of the other, to name the lines to change.
    std::map<std::pair<std::string, std::string>, std::string> why;
    for (const auto& [file, includes] : src.includes) {
        const bool tool = file.rfind("tools/", 0) == 0;
        for (const std::string& inc : includes) {
            const std::string to = folderOf(inc);
            if (tool) {
                if (to == "mechanisms") problems.push_back(file + " includes " + inc + ": the level tools must not know a mechanism");
                continue;
            }
            const std::string from = folderOf(file);
            if (from == "platform" && (kGameFolders.count(to) || to == "app"))
                problems.push_back(file + " includes " + inc + ": the engine layer must not include the game");
            if (!kGameFolders.count(from) || !kGameFolders.count(to)) continue;
            if (from != to) {
                folders[from].insert(to);
                why.emplace(std::make_pair(from, to), file + " includes " + inc);
            }
            const std::string a = unitOf(file), b = unitOf(inc);
            if (a == b) continue;
            units[a].insert(b);
            why.emplace(std::make_pair(a, b), file + " includes " + inc);
        }
    }
    // A circle of files passes only when every include in it is a bound scene reference.
    auto sceneRef = [&](const std::string& a, const std::string& b) {
        auto refs = src.sceneRefs.find(a);
        return refs != src.sceneRefs.end() && refs->second.count(stemOf(b)) > 0;
    };
    auto report = [&](const char* what, const std::map<std::string, std::set<std::string>>& edges, bool files) {
        for (const auto& group : loops(edges)) {
            std::vector<std::string> lines;
            for (const auto& a : group)
                for (const auto& b : group)
                    if (edges.at(a).count(b) && !(files && sceneRef(a, b))) lines.push_back(why.at({a, b}));
            if (!lines.empty())
                problems.push_back(std::string(what) + " loop " + joined(group, " <-> ") + ": " + joined(lines, "; "));
        }
    };
    report("folder", folders, false);
    report("file", units, true);
    return problems;
}

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(IncludeRules, EachBrokenRuleIsReportedWithTheIncludeToChange) {
    Sources g;
    g.includes = {
        {"platform/engine.cpp", {"platform/engine.h", "level/levelManager.h"}},
        {"progress/App_Init.cpp", {"progress/App_Init.h", "menu/UI_LOGIC.h"}},
        {"menu/UI_LOGIC.cpp", {"menu/UI_LOGIC.h", "progress/GM.h"}},
        {"level/levelManager.cpp", {"level/levelManager.h", "level/progressBarInplay.h", "level/extraRewardScript.h"}},
        {"level/progressBarInplay.cpp", {"level/progressBarInplay.h", "level/levelManager.h"}},
        {"level/extraRewardScript.cpp", {"level/extraRewardScript.h", "level/levelManager.h"}},
        {"level/finishScript.cpp", {"mechanisms/velocityPunch.h"}},
        {"mechanisms/velocityPunch.cpp", {"level/levelManager.h"}},
        {"tools/replay/level_replay.cpp", {"mechanisms/velocityPunch.h", "level/levelManager.h"}},
    };
    // Both reference each other in scene data; the bar's reference to the controller is not bound.
    g.sceneRefs = {{"level/levelManager", {"progressBarInplay", "extraRewardScript"}}, {"level/extraRewardScript", {"levelManager"}}};
    const auto p = includeProblems(g);
    EXPECT_TRUE(mentions(p, "platform/engine.cpp includes level/levelManager.h: the engine layer")) << joined(p, "\n");
    EXPECT_TRUE(mentions(p, "folder loop menu <-> progress: menu/UI_LOGIC.cpp includes progress/GM.h; progress/App_Init.cpp includes menu/UI_LOGIC.h"))
        << joined(p, "\n");
    EXPECT_TRUE(mentions(p, "folder loop level <-> mechanisms")) << joined(p, "\n");
    EXPECT_TRUE(mentions(p, "file loop level/extraRewardScript <-> level/levelManager <-> level/progressBarInplay: level/progressBarInplay.cpp includes level/levelManager.h"))
        << joined(p, "\n");
    EXPECT_TRUE(mentions(p, "tools/replay/level_replay.cpp includes mechanisms/velocityPunch.h")) << joined(p, "\n");
    // Mutual by design is not a loop; the tools may know the level controller.
    EXPECT_FALSE(mentions(p, "level/extraRewardScript.cpp includes")) << joined(p, "\n");
    EXPECT_FALSE(mentions(p, "level/levelManager.cpp includes")) << joined(p, "\n");
    EXPECT_FALSE(mentions(p, "includes level/levelManager.h: the level tools")) << joined(p, "\n");
    EXPECT_EQ(p.size(), 5u) << joined(p, "\n");
}

TEST(IncludeRules, TheTreeKeepsThem) {
    const Sources g = readSources(TAPWORKS_SOURCE_DIR);
    ASSERT_TRUE(g.includes.count("level/levelManager.cpp")) << "did not find the sources under " << TAPWORKS_SOURCE_DIR;
    const auto p = includeProblems(g);
    EXPECT_TRUE(p.empty()) << joined(p, "\n");
}

}  // namespace
