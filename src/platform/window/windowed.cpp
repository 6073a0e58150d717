/*
 * Plays one run in a window: reads the script, opens the session, then loops over events, script,
 * game frame and display until one of them ends it. Events are polled after Input::beginFrame, and
 * the script is fed before the frame it acts on. Each way out of the loop goes on to close the
 * recording and emit the exit event.
 */
#include "platform/window/windowed.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/script_player.h"
#include "platform/window/window_session.h"

namespace tw {

int runWindowed(const RunOptions& o) {
    std::vector<ScriptAction> script;
    if (!readStartupScript(o, script)) return 2;
    WindowSession session(o);
    std::string error;
    if (!session.open(error)) {
        std::fprintf(stderr, "tapworks: %s\n", error.c_str());
        return session.failureCode();
    }
    Engine& engine = session.engine();
    ScriptPlayer player(engine, std::move(script));
    const bool capture = !o.screenshotPath.empty();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    int code = 0;
    while (!engine.quitRequested()) {
        engine.input().beginFrame();
        if (!session.pollEvents()) break;
        if (!player.feed()) break;
        session.frame();
        const double t = engine.time().unscaledTime();
        // Captures before present(), as a buffer swap leaves the back buffer undefined. With
        // negative seconds the first frame is taken.
        if (capture && t + 1e-9 >= o.seconds) {
            std::string err;
            if (!session.screenshot(o.screenshotPath, err)) {
                std::fprintf(stderr, "tapworks: %s\n", err.c_str());
                code = 1;
            }
            break;
        }
        session.present();
        if (o.seconds >= 0 && t + 1e-9 >= o.seconds) break;
        if (capture) continue;  // a screenshot run need not wait for the clock
        // Fixed-length game frames at real-time pace; a long stall is skipped, not caught up.
        const auto len = static_cast<Uint64>(engine.time().frameLength() * static_cast<double>(freq));
        next += len;
        Uint64 now = SDL_GetPerformanceCounter();
        // A delay of up to eight frames, about 133 ms at 60 frames a second, is made up by frames
        // that do not wait.
        if (now > next + len * 8) next = now;
        while (now < next) {
            const double left = static_cast<double>(next - now) / static_cast<double>(freq);
            // SDL_Delay may overshoot, so the last stretch spins: with 10 ms left it sleeps 9.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
    }
    session.finishRecording();
    engine.events().emit("exit", {{"frames", engine.time().frameCount()}});
    return code;
}

}  // namespace tw
