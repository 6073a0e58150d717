#include "platform/web/web_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/pointer_input.h"
#include "platform/script_player.h"
#include "platform/window/window_session.h"

extern "C" void tapworks_keep_audio_helpers();  // library_tapworks.js

namespace tw {

namespace {

// The page's side is tapworks_page.js; each hook is optional there.
EM_JS(void, tw_page_store_saved, (), { if (Module.tapworksStoreSaved) Module.tapworksStoreSaved(); });
EM_JS(void, tw_page_frame_drawn, (int frame), { if (Module.tapworksFrameDrawn) Module.tapworksFrameDrawn(frame); });
EM_JS(void, tw_page_notice, (const char* text), { if (Module.tapworksNotice) Module.tapworksNotice(UTF8ToString(text)); });
EM_JS(void, tw_page_ended, (int code), { if (Module.tapworksEnded) Module.tapworksEnded(code); });
// WebGL names no renderer to the program; the page has asked the browser.
EM_JS(int, tw_page_software_renderer, (), { return Module.tapworksSoftwareRenderer ? 1 : 0; });

// Mouse, touch and pen reach the game as Pointer Events on the canvas, in canvas pixels.
// Capturing the pointer keeps a press that leaves the canvas ours until it is released.
EM_JS(void, tw_page_listen_pointers, (), {
  const canvas = Module.canvas;
  const types = { mouse: 0, touch: 1, pen: 2 };
  const listen = (name, phase) => canvas.addEventListener(name, (e) => {
    const box = canvas.getBoundingClientRect();
    const sx = box.width > 0 ? canvas.width / box.width : 1;
    const sy = box.height > 0 ? canvas.height / box.height : 1;
    if (phase === 0) try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* gone already */ }
    Module._tapworks_pointer(phase, e.pointerId, types[e.pointerType] ?? 1, e.isPrimary ? 1 : 0, e.buttons,
                             (e.clientX - box.left) * sx, (e.clientY - box.top) * sy);
  });
  listen("pointerdown", 0);
  listen("pointermove", 1);
  listen("pointerup", 2);
  listen("pointercancel", 3);
});

struct WebRun {
    explicit WebRun(const RunOptions& o) : session(o) {}
    WindowSession session;
    std::unique_ptr<ScriptPlayer> player;
    double next = -1.0;  // page time (s) the next game frame is due
    std::vector<PointerEvent> pointerEvents;  // since the last game frame
    PointerInput pointers;
    bool windowOpen = false;
    bool soundStarted = false;
};

WebRun* gRun = nullptr;

void stop(WebRun* run, int code) {
    emscripten_cancel_main_loop();
    run->session.engine().events().emit("exit", {{"frames", run->session.engine().time().frameCount()}});
    tw_page_ended(code);
}

// One animation frame of the page (60 Hz or whatever the display gives): the game frames
// that are due, at their fixed length, then one drawing.
void animationFrame(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    Engine& engine = run->session.engine();
    const double len = engine.time().frameLength();
    const double now = emscripten_get_now() / 1000.0;
    if (run->next < 0) run->next = now;
    // A long stall (a hidden tab, a debugger) is skipped, not caught up.
    if (now > run->next + len * 8) run->next = now;
    // A little early rather than a whole animation frame late.
    const double slack = 0.004;
    if (now + slack < run->next) return;
    for (int frames = 0; frames < 2 && now + slack >= run->next; ++frames) {
        engine.input().beginFrame();
        run->session.pollEvents();
        for (const PointerEvent& e : run->pointerEvents) run->pointers.apply(engine.input(), e, engine.screenSize().y);
        run->pointerEvents.clear();
        if (!run->player->feed()) return stop(run, 0);
        run->session.stepGame();
        run->next += len;
        if (engine.quitRequested()) return stop(run, 0);
    }
    run->session.drawScene();
    run->session.drawUi();
    tw_page_frame_drawn(static_cast<int>(engine.time().frameCount()));
    // Opening the audio device takes a while: after the first picture.
    if (!run->soundStarted) {
        run->session.startSound();
        run->soundStarted = true;
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tapworks_pointer(int phase, int id, int type, int primary, int buttons, double x,
                                                      double y) {
    if (!gRun || phase < 0 || phase > 3 || type < 0 || type > 2) return;
    auto& queue = gRun->pointerEvents;
    // A page that draws no frames (hidden) keeps the presses, not every move.
    if (queue.size() >= 512 && phase == static_cast<int>(PointerPhase::Move)) return;
    queue.push_back({static_cast<PointerPhase>(phase), id, static_cast<PointerType>(type), primary != 0, buttons,
                     Vec2(static_cast<float>(x), static_cast<float>(y))});
}

// Where a UI element is, for the page's tests and tools: "x y" as fractions of the canvas from
// its top left, or "" when it is not on screen (the same test as a script's `click`).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tapworks_element_center(const char* path) {
    static std::string out;
    out.clear();
    if (!gRun || !path) return out.c_str();
    Engine& engine = gRun->session.engine();
    SceneObject* o = engine.world().findPath(path);
    std::optional<Vec2> at;
    if (o)
        for (const auto& m : engine.modules())
            if ((at = m->screenCenterOf(*o))) break;
    const Vec2 size = engine.screenSize();
    if (at && size.x > 0 && size.y > 0)
        out = std::to_string(at->x / size.x) + " " + std::to_string(1.f - at->y / size.y);
    return out.c_str();
}

int runWeb(const RunOptions& o) {
    std::vector<ScriptAction> script;
    if (!readStartupScript(o, script)) return 2;
    tapworks_keep_audio_helpers();
    // Lives as long as the page. The game loads now, while the browser's GPU side may still
    // be starting; the page opens the window when WebGL is ready (tapworks_open_window).
    auto* run = new WebRun(o);
    std::string error;
    const double ratio = emscripten_get_device_pixel_ratio();
    if (!run->session.openGame(error, static_cast<int>(o.width * ratio), static_cast<int>(o.height * ratio))) {
        std::fprintf(stderr, "tapworks: %s\n", error.c_str());
        const int code = run->session.failureCode();
        delete run;
        return code;
    }
    Engine& engine = run->session.engine();
    run->player = std::make_unique<ScriptPlayer>(engine, std::move(script));
    engine.events().addWatcher([](const std::string& type, const nlohmann::json&) {
        if (type == "store_save") tw_page_store_saved();
    });
    if (!engine.prefs().notice().empty() || engine.prefs().mode() != PreferencesStore::Mode::ReadWrite)
        tw_page_notice(engine.prefs().notice().empty() ? "Progress will not be saved this time."
                                                       : engine.prefs().notice().c_str());
    gRun = run;
    return 0;
}

// The window, the renderers and sound, then the frames; 0, or the exit code when the window
// cannot open.
extern "C" EMSCRIPTEN_KEEPALIVE int tapworks_open_window() {
    WebRun* run = gRun;
    if (!run || run->windowOpen) return 0;
    // A software rasteriser pays for every sample on the CPU: no multisampling there, as on
    // the desktop (unless TAPWORKS_MSAA says otherwise).
    if (tw_page_software_renderer()) setenv("TAPWORKS_MSAA", "0", 0);
    std::string error;
    if (!run->session.openWindow(error, false)) {
        std::fprintf(stderr, "tapworks: %s\n", error.c_str());
        return run->session.failureCode();
    }
    run->windowOpen = true;
    // SDL's own mouse and touch events would come twice: the pointer events stand for both.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_FINGERDOWN, SDL_FINGERUP,
                        SDL_FINGERMOTION})
        SDL_EventState(type, SDL_IGNORE);
    tw_page_listen_pointers();
    emscripten_set_main_loop_arg(animationFrame, run, 0, 0);
    return 0;
}

}  // namespace tw
