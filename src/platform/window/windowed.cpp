#include "platform/window/windowed.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/headless.h"
#include "platform/script_player.h"
#include "platform/vibration.h"
#include "platform/window/audio_out.h"
#include "platform/window/gl.h"
#include "platform/window/gpu.h"
#include "platform/window/recorder.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_renderer.h"

namespace tw {

bool windowAvailable() {
    for (const char* v : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

namespace {

bool writeScreenshot(const std::string& path, int w, int h, std::string& error) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up; PNG rows top down. Alpha is dropped: the window is opaque.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t s = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            const std::size_t d = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            rgb[d] = px[s], rgb[d + 1] = px[s + 1], rgb[d + 2] = px[s + 2];
        }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

// Touch fingers get small stable indices (0, 1, ...) while they are down.
class FingerSlots {
public:
    int down(SDL_FingerID id) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (!used_[i]) {
                slots_[i] = id, used_[i] = true;
                return static_cast<int>(i);
            }
        slots_.push_back(id);
        used_.push_back(true);
        return static_cast<int>(slots_.size() - 1);
    }
    int find(SDL_FingerID id) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (used_[i] && slots_[i] == id) return static_cast<int>(i);
        return -1;
    }
    void up(int slot) {
        if (slot >= 0 && static_cast<std::size_t>(slot) < used_.size()) used_[static_cast<std::size_t>(slot)] = false;
    }
    bool anyDown() const {
        for (bool u : used_)
            if (u) return true;
        return false;
    }

private:
    std::vector<SDL_FingerID> slots_;
    std::vector<bool> used_;
};

struct GlInfo {
    bool gles = false;
    std::string version, renderer;
};

SDL_GLContext createContext(SDL_Window* w, GlInfo& info) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    info.gles = false;
    if (!ctx) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        ctx = SDL_GL_CreateContext(w);
        info.gles = true;
    }
    if (ctx) {
        info.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        info.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    }
    return ctx;
}

}  // namespace

int runWindowed(const RunOptions& o) {
    std::vector<ScriptAction> script;
    if (!o.scriptPath.empty()) {
        try {
            script = readScriptFile(o.scriptPath);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "tapworks: %s\n", e.what());
            return 2;
        }
    }
    // Touches arrive as touches only; a finger also presses the primary pointer below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "tapworks: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Tapworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window) {
        std::fprintf(stderr, "tapworks: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    GlInfo gl;
    SDL_GLContext context = createContext(window, gl);
    if (!context) {
        std::fprintf(stderr, "tapworks: no OpenGL 3.3 or GLES 3.0 context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    const bool capture = !o.screenshotPath.empty();
    // Screenshots need no pacing; a person's session gets vsync.
    if (!capture && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (capture) SDL_GL_SetSwapInterval(0);

    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    RunOptions opts = o;
    opts.width = dw, opts.height = dh;
    int exitCode = 0;
    {
        Engine engine(engineConfig(opts, false));
        if (!startGame(engine, o)) {
            exitCode = 2;
        } else {
            Log& log = engine.log();
            log.info(std::string("video: SDL driver ") + SDL_GetCurrentVideoDriver() + ", " +
                     (gl.gles ? "OpenGL ES " : "OpenGL ") + gl.version + " on " + gl.renderer);
            if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen")
                log.warning("video: SDL chose its offscreen driver; no window is shown");
            GpuResources gpu(log);
            SceneRenderer scene(engine, gpu, gl.gles);
            UiRenderer ui(engine, gpu, gl.gles);
            if (!scene.init() || !ui.init()) log.error("video: some shaders failed; parts of the picture are missing");
            AudioOut audio(engine);

            SDL_GameController* pad = nullptr;
            bool shakeLogged = false;
            if (auto* vib = engine.module<Vibration>())
                vib->setHandler([&](int ms) {
                    if (pad && SDL_GameControllerHasRumble(pad) &&
                        SDL_GameControllerRumble(pad, 0xA000, 0xC000, static_cast<Uint32>(ms)) == 0)
                        return;
                    if (!shakeLogged) {
                        log.info("vibration: no rumble device; shown as a short camera shake");
                        shakeLogged = true;
                    }
                    Graphics::of(engine).shakeCamera(std::max(0.15f, static_cast<float>(ms) / 1000.f));
                });

            ScriptPlayer player(engine, std::move(script));
            std::unique_ptr<std::ofstream> record;
            if (!o.recordPath.empty()) {
                record = std::make_unique<std::ofstream>(o.recordPath);
                if (!*record) {
                    log.error("record: cannot write " + o.recordPath);
                    record.reset();
                } else {
                    *record << "# tapworks session, scene " << o.scene << "; replay with --headless --script\n";
                }
            }
            InputRecorder recorder;
            auto recordLine = [&](const std::optional<ScriptAction>& a) {
                if (a && record) *record << formatAction(*a) << '\n' << std::flush;
            };

            FingerSlots fingers;
            int primaryFinger = -1;
            bool fullscreen = o.fullscreen;
            int winW = 0, winH = 0;
            const Uint64 freq = SDL_GetPerformanceFrequency();
            Uint64 nextFrame = SDL_GetPerformanceCounter();
            bool running = true;
            double lastTime = 0.0;
            while (running && !engine.quitRequested()) {
                engine.input().beginFrame();
                SDL_GetWindowSize(window, &winW, &winH);
                SDL_GL_GetDrawableSize(window, &dw, &dh);
                engine.setScreenSize(Vec2(static_cast<float>(dw), static_cast<float>(dh)));
                const float sx = winW > 0 ? static_cast<float>(dw) / static_cast<float>(winW) : 1.f;
                const float sy = winH > 0 ? static_cast<float>(dh) / static_cast<float>(winH) : 1.f;
                // Script pixels (top left) and input pixels (bottom left) of a window point.
                auto scriptPoint = [&](float x, float y) { return Vec2(x * sx, y * sy); };
                auto inputPoint = [&](Vec2 s) { return Vec2(s.x, static_cast<float>(dh) - s.y); };
                const double now = engine.time().unscaledTime() + engine.time().frameLength();
                lastTime = now;
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                    switch (ev.type) {
                        case SDL_QUIT: running = false; break;
                        case SDL_KEYDOWN:
                            if (ev.key.keysym.sym == SDLK_F11) {
                                fullscreen = !fullscreen;
                                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                            } else {
                                ui.keyDown(ev.key.keysym.sym);
                            }
                            break;
                        case SDL_TEXTINPUT: ui.textInput(ev.text.text); break;
                        case SDL_MOUSEBUTTONDOWN:
                            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                                const Vec2 p = scriptPoint(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                                engine.input().pointerDown(inputPoint(p));
                                recorder.press(now, p);
                            }
                            break;
                        case SDL_MOUSEBUTTONUP:
                            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                                const Vec2 p = scriptPoint(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                                engine.input().pointerUp(inputPoint(p));
                                recordLine(recorder.release(now, p));
                            }
                            break;
                        case SDL_MOUSEMOTION:
                            if (ev.motion.which != SDL_TOUCH_MOUSEID) {
                                const Vec2 p = scriptPoint(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                                engine.input().pointerMove(inputPoint(p));
                                recorder.move(now, p);
                            }
                            break;
                        case SDL_FINGERDOWN: {
                            const bool first = !fingers.anyDown();
                            const int slot = fingers.down(ev.tfinger.fingerId);
                            const Vec2 p(ev.tfinger.x * static_cast<float>(dw), ev.tfinger.y * static_cast<float>(dh));
                            engine.input().touchDown(slot, inputPoint(p));
                            if (first) {
                                primaryFinger = slot;
                                engine.input().pointerDown(inputPoint(p));
                                recorder.press(now, p);
                            }
                            break;
                        }
                        case SDL_FINGERMOTION: {
                            const int slot = fingers.find(ev.tfinger.fingerId);
                            const Vec2 p(ev.tfinger.x * static_cast<float>(dw), ev.tfinger.y * static_cast<float>(dh));
                            if (slot < 0) break;
                            engine.input().touchMove(slot, inputPoint(p));
                            if (slot == primaryFinger) {
                                engine.input().pointerMove(inputPoint(p));
                                recorder.move(now, p);
                            }
                            break;
                        }
                        case SDL_FINGERUP: {
                            const int slot = fingers.find(ev.tfinger.fingerId);
                            const Vec2 p(ev.tfinger.x * static_cast<float>(dw), ev.tfinger.y * static_cast<float>(dh));
                            if (slot < 0) break;
                            engine.input().touchUp(slot, inputPoint(p));
                            fingers.up(slot);
                            if (slot == primaryFinger) {
                                primaryFinger = -1;
                                engine.input().pointerUp(inputPoint(p));
                                recordLine(recorder.release(now, p));
                            }
                            break;
                        }
                        case SDL_CONTROLLERDEVICEADDED:
                            if (!pad) {
                                pad = SDL_GameControllerOpen(ev.cdevice.which);
                                if (pad)
                                    log.info(std::string("controller: ") + SDL_GameControllerName(pad) +
                                             (SDL_GameControllerHasRumble(pad) ? " (rumble)" : " (no rumble)"));
                            }
                            break;
                        case SDL_CONTROLLERDEVICEREMOVED:
                            if (pad && ev.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) {
                                SDL_GameControllerClose(pad);
                                pad = nullptr;
                            }
                            break;
                        default: break;
                    }
                }
                if (!running) break;
                if (!player.feed()) break;
                engine.frame();
                scene.draw(dw, dh);
                ui.draw(dw, dh);

                const double t = engine.time().unscaledTime();
                if (capture && t + 1e-9 >= o.seconds) {
                    glFinish();
                    std::string error;
                    if (writeScreenshot(o.screenshotPath, dw, dh, error)) {
                        log.info("screenshot: " + o.screenshotPath + " at " + std::to_string(t) + " s, " +
                                 std::to_string(dw) + "x" + std::to_string(dh));
                    } else {
                        std::fprintf(stderr, "tapworks: %s\n", error.c_str());
                        exitCode = 1;
                    }
                    break;
                }
                SDL_GL_SwapWindow(window);
                if (!capture && o.seconds >= 0 && t + 1e-9 >= o.seconds) break;
                if (!capture) {
                    // Fixed-length game frames at real-time pace; a long stall is not caught up.
                    const auto len = static_cast<Uint64>(engine.time().frameLength() * static_cast<double>(freq));
                    nextFrame += len;
                    Uint64 cur = SDL_GetPerformanceCounter();
                    if (cur > nextFrame + len * 8) nextFrame = cur;
                    while (cur < nextFrame) {
                        const double left = static_cast<double>(nextFrame - cur) / static_cast<double>(freq);
                        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
                        cur = SDL_GetPerformanceCounter();
                    }
                }
            }
            if (record) {
                ScriptAction quit;
                quit.kind = ScriptAction::Kind::Quit;
                quit.time = InputRecorder::scriptTime(lastTime);
                *record << formatAction(quit) << '\n';
            }
            if (auto* vib = engine.module<Vibration>()) vib->setHandler(nullptr);
            if (pad) SDL_GameControllerClose(pad);
            engine.events().emit("exit", {{"frames", engine.time().frameCount()}});
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

}  // namespace tw
