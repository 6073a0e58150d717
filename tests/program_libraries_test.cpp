// What the program maps at start: a headless run must not load the window's libraries
// (SDL alone brings in some forty), and a window without its backend module is an error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Every library the dynamic loader opened for a run, as LD_DEBUG=libs reports them.
std::string librariesOpened(const std::vector<std::string>& args, int& exitCode) {
    twtest::TempDir dir;
    twtest::Invocation how;
    how.args = args;
    for (auto& a : how.args)
        if (a == "PREFS") a = (dir.path() / "prefs.sqlite").string();
    how.env = {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", (dir.path() / "ld").string()}};
    how.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    exitCode = twtest::runTapworks(how).exitCode;
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("ld.", 0) == 0) all += twtest::slurp(entry.path().string());
    return all;
}

}  // namespace

TEST(ProgramLibraries, AHeadlessRunMapsNoWindowLibrary) {
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"--headless", "--scene", "1", "--seconds", "0.2", "--prefs", "PREFS"},
        {"--scene", "2", "--seconds", "0.2", "--prefs", "PREFS"},  // no display: falls back to headless
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        int code = -1;
        const std::string libs = librariesOpened(args, code);
        EXPECT_EQ(code, 0);
        // The loader's report is there at all (or the checks below would pass on nothing).
        ASSERT_NE(libs.find("libstdc++"), std::string::npos) << libs.substr(0, 400);
        for (const char* windowOnly : {"libSDL2", "libepoxy", "libfreetype", "libX11", "libGL", "libasound",
                                       "libpulse", "libwayland", "tapworks_window"})
            EXPECT_EQ(libs.find(windowOnly), std::string::npos) << windowOnly << " was loaded";
    }
}

TEST(ProgramLibraries, AWindowWithoutItsBackendModuleIsAClearError) {
    const fs::path real(TAPWORKS_BINARY);
    if (!fs::exists(real.parent_path() / "tapworks_window.so")) GTEST_SKIP() << "built without the windowed backend";
    struct Case {
        const char* what;
        const char* moduleBytes;  // nullptr: no module beside the program
        const char* expected;
    } cases[] = {
        {"missing", nullptr, "tapworks_window.so"},
        {"not a library", "not an ELF file\n", "tapworks_window.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        twtest::TempDir dir;
        // The program found beside another folder: a link where the file system allows one.
        const fs::path program = dir.path() / "tapworks";
        std::error_code ec;
        fs::create_hard_link(real, program, ec);
        if (ec) fs::copy_file(real, program);
        if (c.moduleBytes) dir.write("tapworks_window.so", c.moduleBytes);
        const std::string prefs = (dir.path() / "prefs.sqlite").string();
        const std::string cmd = "DISPLAY=:12345 " + program.string() + " --scene 1 --seconds 0.2 --prefs " + prefs + " 2>&1";
        std::string out;
        int status = 0;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            status = pclose(p);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
        EXPECT_NE(out.find("cannot load the windowed backend"), std::string::npos) << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        // Nothing was started: no store was made for a game that did not run.
        EXPECT_FALSE(fs::exists(prefs));
    }
}
