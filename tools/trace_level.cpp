// trace_level: plays a level headless with taps at the given times and prints the ball's
// position, the level's events and the stretches in which a tap would act, for tuning levels.
//
//   trace_level LEVEL [SECONDS] [TAP_TIME ...] [--build-list FILE]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "replay/level_replay.h"

// Steps one LevelPlay frame by frame until the time limit passes or the level is decided. The
// callback placed in the options before LevelPlay is built prints events, while the loop prints
// changes in tap usefulness and sampled positions. Exit code 0 only means the trace ran, not that
// the level was won.
int main(int argc, char** argv) {
    LevelPlay::Options o;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Taking the flag and its value out here keeps the positional arguments in order wherever
        // the flag stands.
        if (std::string(argv[i]) == "--build-list" && i + 1 < argc)
            o.buildList = argv[++i];
        else
            args.emplace_back(argv[i]);
    }
    if (args.empty()) {
        std::fputs("usage: trace_level LEVEL [SECONDS] [TAP_TIME ...] [--build-list FILE]\n", stderr);
        return 2;
    }
    const int level = std::atoi(args[0].c_str());
    const double seconds = args.size() > 1 ? std::atof(args[1].c_str()) : 10.0;
    std::vector<double> taps;
    for (std::size_t i = 2; i < args.size(); ++i) taps.push_back(std::atof(args[i].c_str()));
    o.stderrLevel = tw::LogLevel::Warning;
    o.events = [](const nlohmann::json& e) {
        const std::string type = e.value("event", "");
        if (type != "log" && type != "resume") std::printf("  %s\n", e.dump().c_str());
    };
    LevelPlay play(o);
    if (!play.start(level, taps)) return 1;
    tw::Engine& engine = play.engine();
    bool useful = false;
    while (engine.time().unscaledTime() < seconds) {
        play.step();
        const double now = engine.time().unscaledTime();
        // Prints only on a change; starting from false, a level where no tap would ever act prints
        // neither message.
        if (play.tapUseful() != useful) {
            useful = !useful;
            std::printf("%6.2f  %s\n", now, useful ? "a tap would act from here" : "a tap would do nothing from here");
        }
        // Samples every sixth frame, and prints nothing when the lookup finds no ball.
        if (engine.time().frameCount() % 6 == 0)
            if (tw::SceneObject* b = engine.world().find("ball_base")) {
                const tw::Vec3 p = b->transform().position();
                std::printf("%6.2f  ball %7.2f %7.2f %7.2f\n", now, p.x, p.y, p.z);
            }
        // Checked last, so the deciding frame is still reported.
        if (play.decided()) break;
    }
    return 0;
}
