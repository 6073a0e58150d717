// The same level and script give the same game in a window as headless, frame for frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// The JSON lines of one event type from an events file.
std::vector<nlohmann::json> eventsOf(const std::string& file, const std::string& type) {
    std::vector<nlohmann::json> out;
    // If the file can't be opened, the first getline fails and the result is an empty list, not an
    // error.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '{') continue;
        // With exceptions off, a malformed line gives a discarded value; it must be tested before
        // value(), which throws on anything but an object.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("event", "") == type) {
            out.push_back(j);
        }
    }
    return out;
}

TEST(WindowDeterminism, ALevelSolutionPlaysTheSameInAWindowAsHeadless) {
    TW_SKIP_WITHOUT_XVFB();
    twtest::TempDir dir;
    const std::string script = tw::Engine::defaultAssetDirectory() + "/solutions/level_02.txt";
    // Both runs share these flags, so they load the same scene and take the same input for the
    // same length of time.
    const std::string common = " --scene 2 --events --seconds 11 --script " + script;
    const std::string headless = (dir.path() / "headless.jsonl").string();
    const std::string windowed = (dir.path() / "windowed.jsonl").string();
    // Each run has its own preferences file, so nothing the first one saves can change the second.
    ASSERT_EQ(std::system((std::string(TAPWORKS_BINARY) + " --headless --prefs " + (dir.path() / "a.sqlite").string() +
                           common + " > " + headless + " 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(twtest::windowedCommand("--prefs " + (dir.path() / "b.sqlite").string() + common +
                           " --screenshot " + (dir.path() / "end.png").string() + " > " + windowed + " 2>/dev/null")
                              .c_str()),
              0);
    for (const char* type : {"pad_fired", "finish_touched", "win"}) {
        const auto a = eventsOf(headless, type), b = eventsOf(windowed, type);
        // Two empty lists would compare equal, so the headless run must have produced the event at
        // all.
        ASSERT_FALSE(a.empty()) << type;
        // Whole JSON objects are compared in order, so a differing field, an extra event or a
        // missing one fails.
        EXPECT_EQ(a, b) << type << " differs between the backends";
    }
}

}  // namespace
