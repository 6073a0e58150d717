// trace_level: plays a level headless with taps at the given times and prints the ball's
// position and the level's events, for tuning levels.
//
//   trace_level LEVEL [SECONDS] [TAP_TIME ...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "level/levelManager.h"
#include "platform/engine.h"
#include "platform/script_player.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: trace_level LEVEL [SECONDS] [TAP_TIME ...]\n", stderr);
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    std::vector<tw::ScriptAction> taps;
    for (int i = 3; i < argc; ++i) {
        tw::ScriptAction a;
        a.time = std::atof(argv[i]);
        taps.push_back(a);
    }
    tw::Engine engine;
    engine.log().setStderrLevel(tw::LogLevel::Warning);
    engine.events().setSink([](const nlohmann::json& e) {
        const std::string type = e.value("event", "");
        if (type != "log" && type != "resume") std::printf("  %s\n", e.dump().c_str());
    });
    engine.scenes().readBuildList();
    engine.localization().readTables("Localization");
    if (!engine.scenes().loadScene(level)) return 1;
    tw::ScriptPlayer player(engine, taps);
    while (engine.time().unscaledTime() < seconds) {
        engine.input().beginFrame();
        player.feed();
        engine.frame();
        if (engine.time().frameCount() % 6 == 0)
            if (tw::SceneObject* b = engine.world().find("ball_base")) {
                const tw::Vec3 p = b->transform().position();
                std::printf("%6.2f  ball %7.2f %7.2f %7.2f\n", engine.time().unscaledTime(), p.x, p.y, p.z);
            }
        levelManager* lm = findLevelManager(engine);
        if (lm && !lm->isPlay) break;
    }
    return 0;
}
