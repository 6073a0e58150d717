// soak: plays the shipped game headless for hours of game time with random taps and clicks
// on whatever buttons are showing, loading every scene over and over, and watches memory.
// Fails when the resident size grows more than --max-growth-kb between the end of the
// warm-up and the end of the run, or when too few scenes were loaded.
//
//   soak [--hours H] [--seed S] [--max-growth-kb K] [--min-loads N]
// The default is the long check: 48 hours of game time, at most 1 MB of growth, 2,000 loads.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/engine.h"
#include "platform/ui/button.h"

namespace {

// ASan keeps freed memory in quarantine (up to 256 MB), so there the resident size says
// nothing about leaks; its own reports (and LeakSanitizer's at exit) are the check.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeaningful = false;
#else
constexpr bool kMemoryMeaningful = true;
#endif
#else
constexpr bool kMemoryMeaningful = true;
#endif

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 48;
    unsigned seed = 1;
    long maxGrowthKb = 1024;
    long minLoads = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--hours") hours = std::atof(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--max-growth-kb") maxGrowthKb = std::atol(argv[i + 1]);
        else if (a == "--min-loads") minLoads = std::atol(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: soak [--hours H] [--seed S] [--max-growth-kb K] [--min-loads N]\n");
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "usage: soak [--hours H] [--seed S] [--max-growth-kb K] [--min-loads N]\n");
        return 2;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "tapworks-soak-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    long loads = 0, taps = 0, clicks = 0, failures = 0;
    {
        tw::EngineConfig config;
        config.prefsPath = dir + "/prefs.sqlite";
        config.seed = seed;
        tw::Engine engine(config);
        engine.log().setStderrLevel(tw::LogLevel::Error);
        engine.events().addWatcher([&](const std::string& type, const nlohmann::json&) {
            if (type == "scene_loaded") ++loads;
        });
        engine.log().addListener([&](tw::LogLevel level, std::string_view) { failures += level == tw::LogLevel::Error; });
        engine.scenes().readBuildList();
        engine.localization().readTables("Localization");
        const int scenes = engine.scenes().sceneCountInBuildSettings();
        if (!engine.scenes().loadScene(0)) return 1;

        std::mt19937 rng(seed);
        const long frames = static_cast<long>(hours * 3600.0 * 30.0);
        const long warmup = frames / 10;
        long warmKb = 0, peakKb = 0;
        bool releasePending = false;
        tw::Vec2 releaseAt(0.f);
        long nextLoad = 0;
        for (long f = 0; f < frames; ++f) {
            tw::Input& in = engine.input();
            in.beginFrame();
            if (releasePending) {
                in.pointerUp(releaseAt);
                releasePending = false;
            } else if (rng() % 20 == 0) {
                // A tap anywhere, or a click on a button that is showing.
                tw::Vec2 at(std::uniform_real_distribution<float>(0.f, engine.screenSize().x)(rng),
                            std::uniform_real_distribution<float>(0.f, engine.screenSize().y)(rng));
                bool click = false;
                if (rng() % 2 == 0) {
                    std::vector<tw::SceneObject*> buttons;
                    for (tw::SceneObject* o : engine.world().activeObjects())
                        if (o->getComponent<tw::Button>()) buttons.push_back(o);
                    if (!buttons.empty()) {
                        tw::SceneObject* b = buttons[rng() % buttons.size()];
                        for (const auto& m : engine.modules())
                            if (auto c = m->screenCenterOf(*b)) {
                                at = *c;
                                click = true;
                                break;
                            }
                    }
                }
                in.pointerDown(at);
                releasePending = true;
                releaseAt = at;
                (click ? clicks : taps) += 1;
            }
            // Every scene, whatever the buttons lead to: a load now and then.
            if (f >= nextLoad) {
                engine.scenes().loadSceneAsync(static_cast<int>(rng() % static_cast<unsigned>(scenes)));
                nextLoad = f + 30 * (5 + static_cast<long>(rng() % 120));
            }
            engine.frame();
            if (f == warmup) warmKb = residentKb();
            if (f > warmup && f % 3000 == 0) peakKb = std::max(peakKb, residentKb());
        }
        const long endKb = residentKb();
        const long growth = endKb - warmKb;
        std::printf("soak: %.2f h of game time, %ld scene loads, %ld taps, %ld clicks, %ld error lines; "
                    "resident %ld kB after warm-up, %ld kB at the end (growth %+ld kB, peak %ld kB), goal <= %ld kB\n",
                    hours, loads, taps, clicks, failures, warmKb, endKb, growth, std::max(peakKb, endKb), maxGrowthKb);
        std::filesystem::remove_all(dir);
        const bool grew = kMemoryMeaningful && growth > maxGrowthKb;
        if (!kMemoryMeaningful) std::printf("soak: built with ASan: the memory figure is not checked\n");
        if (grew || loads < minLoads) {
            std::fprintf(stderr, "soak: %s\n", grew ? "memory grew past the goal" : "too few scene loads");
            return 1;
        }
    }
    return 0;
}
