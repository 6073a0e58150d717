// What the ads cost a frame: level 1 played from the menu (so the rewarded video and the
// interstitial both load) with the house network in `slow` mode against `nofill`, taking
// turns. Goals: slow within 2 % of nofill in frames per second; no heap allocation on the
// game loop in any frame where no ad opens or closes (a load's answer included).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/ads/mobile_ads.h"
#include "platform/engine.h"
#include "platform/script_player.h"
#include "replay/level_replay.h"
#include "support/alloc_count.h"

namespace {

struct Figures {
    std::vector<double> sessionSeconds;  // the median session is the figure: noise falls on the tails
    double seconds = 0.0;
    long frames = 0;
    long framesWithAllocations = 0;
    long allocations = 0;
    long answers = 0;  // rewarded-video loads answered (loaded or failed) inside the measured frames
    long answerAllocations = 0;  // made in the frames that delivered those answers
};

// Menu, then level 1 with its recorded taps; 600 measured frames (20 s: the slow load's
// answer at 6 s falls inside, as does the nofill answer at 0.5 s).
void session(const char* mode, const std::vector<double>& taps, Figures& f) {
    tw::EngineConfig c;
    c.adsMode = mode;
    tw::Engine e(c);
    e.log().setStderrLevel(tw::LogLevel::Error);
    e.scenes().readBuildList();
    e.localization().readTables("Localization");
    e.scenes().loadScene(0);
    auto frame = [&] {
        e.input().beginFrame();
        e.frame();
    };
    for (int i = 0; i < 30; ++i) frame();
    e.scenes().loadScene(1);
    frame();
    std::vector<tw::ScriptAction> actions;
    for (double t : taps) {
        tw::ScriptAction a;
        a.time = e.time().unscaledTime() + t;
        a.kind = tw::ScriptAction::Kind::Tap;
        actions.push_back(a);
    }
    tw::ScriptPlayer player(e, std::move(actions));
    long answers = 0;
    auto& video = tw::ads::MobileAds::of(e).rewardBasedVideo();
    video.onAdLoaded.subscribe([&] { ++answers; });
    video.onAdFailedToLoad.subscribe([&](const std::string&) { ++answers; });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
        e.input().beginFrame();
        player.feed();
        const long before = twbench::allocations();
        const long answeredBefore = answers;
        twbench::countThisThread(true);  // only the game loop's own allocations count
        e.frame();
        twbench::countThisThread(false);
        const long made = twbench::allocations() - before;
        f.allocations += made;
        f.framesWithAllocations += made > 0;
        if (answers != answeredBefore) f.answerAllocations += made;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.seconds += took;
    f.sessionSeconds.push_back(took);
    f.frames += 600;
    f.answers += answers;
}

}  // namespace

int main() {
    std::vector<double> taps;
    try {
        taps = readSolution(tw::Engine::defaultAssetDirectory() + "/solutions/level_01.txt").taps;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "bench_ads: %s\n", ex.what());
    }
    Figures nofill, slow;
    for (int round = 0; round < 15; ++round) {
        // Turns, each going first every other round, so machine noise falls on both alike.
        if (round % 2) session("slow", taps, slow);
        session("nofill", taps, nofill);
        if (round % 2 == 0) session("slow", taps, slow);
    }
    auto fps = [](Figures& f) {
        std::sort(f.sessionSeconds.begin(), f.sessionSeconds.end());
        return 600.0 / f.sessionSeconds[f.sessionSeconds.size() / 2];
    };
    const double ratio = fps(slow) / fps(nofill);
    for (auto [name, f] : {std::pair{"nofill", &nofill}, {"slow", &slow}})
        std::printf("%-7s %9.0f frames/s; %ld allocations in %ld of %ld frames (the level's taps and win);"
                    " %ld in the %ld frames that answered an ad load\n",
                    name, fps(*f), f->allocations, f->framesWithAllocations, f->frames, f->answerAllocations, f->answers);
    std::printf("slow / nofill: %.3f  (goal: 0.98 to 1.02); allocations slow - nofill: %ld  (goal: 0)\n", ratio,
                slow.allocations - nofill.allocations);
    return 0;
}
