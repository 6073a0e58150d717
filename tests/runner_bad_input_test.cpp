// Command lines and scripts made to break the runner: each bad one stops with exit 2 and a
// message naming the option or the script line; none runs for ever or silently does nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/engine.h"
#include "platform/run_options.h"
#include "platform/script.h"
#include "test_support.h"

namespace {

// exitCode stays -1 unless the command ended by exiting, so a run that was killed can't be
// mistaken for a refusal (2) or a success (0).
struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// The arguments go through a shell, so quoting in a case works as it does at a prompt: `--scene
// ''` hands the runner one empty argument. 2>&1 folds stderr into the pipe, so messages on either
// stream can be searched.
Result run(const std::string& args) {
    Result r;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string(TAPWORKS_BINARY) + " " + args + " 2>&1").c_str(), "r"),
                                               pclose);
    // Reading goes on until the child closes its output. The buffer size is no limit on a line,
    // since a longer one arrives in pieces and is joined again.
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) r.output += buf.data();
    // release() gives up ownership first, or the deleter would close the same pipe a second time.
    // pclose waits for the child and yields its raw wait status, which still has to be unpacked.
    const int status = pclose(pipe.release());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(RunnerBadInput, CommandLinesAreRefusedWithExitTwoNamingTheOption) {
    twtest::TempDir dir;
    const std::string prefs = " --prefs " + (dir.path() / "p.sqlite").string();
    // expected is a piece of the message, not the whole of it. Values just past a limit matter
    // most: 86401 is one second over the day allowed, and 18446744073709551616 is 2^64, one more
    // than a 64-bit seed holds.
    struct Case {
        std::string args, expected;
    } cases[] = {
        {"--scene 1abc", "'1abc' for --scene"},
        {"--scene -1", "'-1' for --scene"},
        {"--scene 99999999999", "for --scene"},
        {"--scene ''", "'' for --scene"},
        {"--seconds inf", "'inf' for --seconds"},
        {"--seconds 1e20", "'1e20' for --seconds"},
        {"--seconds NaN", "'NaN' for --seconds"},
        {"--seconds 3abc", "'3abc' for --seconds"},
        {"--seconds 0x10", "'0x10' for --seconds"},
        {"--seconds -1", "'-1' for --seconds"},
        {"--seconds 86401", "'86401' for --seconds"},
        {"--size 64x64abc", "'64x64abc' for --size"},
        {"--size 640", "'640' for --size"},
        {"--size 0x10", "--size"},
        {"--size 100000x100000", "for --size"},
        {"--size 32x32", "--size is too small"},
        {"--seed -1", "'-1' for --seed"},
        {"--seed 1.5", "'1.5' for --seed"},
        {"--seed 18446744073709551616", "for --seed"},
        {"--seed", "--seed needs a value"},
        {"--script " + dir.path().string(), "is a folder"},
        {"--script " + (dir.path() / "missing.txt").string(), "cannot be read"},
    };
    for (const auto& c : cases) {
        // The case comes last on the command line, so the bare `--seed` really has nothing after
        // it to take as its value.
        const Result r = run("--headless" + prefs + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << "wanted '" << c.expected << "' in: " << r.output;
    }
    // The sound forms of the same options still run.
    EXPECT_EQ(run("--headless --scene 0 --seconds 0.5 --seed 0 --size 640x480" + prefs).exitCode, 0);
    // 1e-1 shows that exponents are accepted, so 1e20 above is refused for its size, and the seed
    // here is the largest that fits, 2^64 - 1.
    EXPECT_EQ(run("--headless --seconds 1e-1 --seed 18446744073709551615" + prefs).exitCode, 0);
}

TEST(RunnerBadInput, ScriptLinesAreRefusedWithExitTwoNamingTheLine) {
    twtest::TempDir dir;
    const std::string prefs = " --prefs " + (dir.path() / "p.sqlite").string();
    struct Case {
        std::string line, expected;
    } cases[] = {
        {"inf tap", "expected a time in seconds from 0 to 86400, got 'inf'"},
        {"1e20 tap", "got '1e20'"},
        {"nan tap", "got 'nan'"},
        {"-nan tap", "got '-nan'"},
        {"0x10 tap", "got '0x10'"},
        {"86400.5 tap", "got '86400.5'"},
        {"-1 tap", "got '-1'"},
        {"3abc tap", "got '3abc'"},
        {"1", "expected an action after the time"},
        {"1 tap nan,nan", "tap: expected X,Y in pixels, got 'nan,nan'"},
        {"1 tap inf,-inf", "got 'inf,-inf'"},
        {"1 tap 1e39,0", "got '1e39,0'"},
        {"1 tap 10,10abc", "got '10,10abc'"},
        {"1 tap 10,10 20,20", "tap: unexpected '20,20' after the action"},
        {"1 quit now", "quit: unexpected 'now'"},
        {"1 drag 0,0 10,10 inf", "drag: expected a duration in seconds from 0 to 86400, got 'inf'"},
        {"1 drag 0,0 10,10 nan", "got 'nan'"},
        {"1 drag 0,0 10,10 1e20", "got '1e20'"},
        {"1 drag 0,0 10,10 1 2", "drag: unexpected '2'"},
        {"1 drag 0,0", "drag: expected X1,Y1 X2,Y2"},
        {"1 wheel inf", "wheel: expected notches, got 'inf'"},
        {"1 wheel 0x10", "wheel: expected notches, got '0x10'"},
        {"1 key back now", "key: unexpected 'now'"},
    };
    for (const auto& c : cases) {
        // A comment and a good tap come first, so the bad line is always the third. The check for
        // "s.txt:3: " thus also proves that comment lines are counted.
        const std::string script = dir.write("s.txt", "# a comment\n0.5 tap\n" + c.line + "\n");
        const Result r = run("--headless --script " + script + prefs);
        EXPECT_EQ(r.exitCode, 2) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find("s.txt:3: "), std::string::npos) << c.line << ": " << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << "wanted '" << c.expected << "' in: " << r.output;
    }
}

TEST(RunnerBadInput, AByteOrderMarkIsSkippedAndTimesAreExact) {
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the 0 of 0.5 would become part of it.
    const auto a = tw::parseScript("\xEF\xBB\xBF" "0.5 tap 10,20\n2 quit\n", "bom.txt");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_DOUBLE_EQ(a[0].time, 0.5);
    EXPECT_FLOAT_EQ(a[0].at->y, 20.f);
    EXPECT_EQ(a[1].kind, tw::ScriptAction::Kind::Quit);
    // A mark anywhere else is junk in the time word.
    EXPECT_THROW(tw::parseScript("0.5 tap\n\xEF\xBB\xBF" "1 tap\n", "mid.txt"), tw::ScriptError);
    // The upper limit itself is allowed: 86400 parses, while 86400.5 is refused in the table
    // above.
    EXPECT_DOUBLE_EQ(tw::parseScript("86400 tap\n", "x")[0].time, 86400.0);
}

}  // namespace
