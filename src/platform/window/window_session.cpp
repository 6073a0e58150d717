/*
 * Runs one windowed session: it opens an SDL window with a GL context, starts the engine, builds
 * the renderers and sound on top, and from then on turns SDL events into engine input, steps the
 * game, draws and presents. open() does the whole start-up in order; openWindow() leaves out the
 * engine, which must then exist already, because building the renderers dereferences it.
 * pollEvents() refreshes the drawable size that drawing and screenshots read later, and stamps the
 * time that ends a recording. Input goes two ways at once: to the engine with a bottom-left
 * origin, and to the script recorder with a top-left one. Start-up may stop half way, so the
 * destructor tests each handle before releasing it.
 */
#include "platform/window/window_session.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/headless.h"
#include "platform/vibration.h"
#include "platform/window/audio_out.h"
#include "platform/window/gl.h"
#include "platform/window/gpu.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_renderer.h"

namespace tw {

namespace {

// OpenGL 3.3 core, else GLES 3.0 (TAPWORKS_GL=es asks for GLES straight away, as phones have).
SDL_GLContext createContext(SDL_Window* w, bool& gles) {
    SDL_GLContext ctx = nullptr;
#ifdef __EMSCRIPTEN__
    const char* want = "es";  // WebGL 2 is GLES 3.0
#else
    const char* want = std::getenv("TAPWORKS_GL");
#endif
    gles = false;
    if (!want || std::string(want) != "es") {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        ctx = SDL_GL_CreateContext(w);
    }
    // Reached both when ES was asked for and when the desktop attempt failed. SDL keeps GL
    // attributes until they are changed, so the profile and version are all set again here.
    if (!ctx) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        ctx = SDL_GL_CreateContext(w);
        // Set even if this attempt fails as well; the caller has to test the returned context
        // before relying on the flag.
        gles = true;
    }
    return ctx;
}

// The keys the game reads; Escape and a phone's back button are both "back".
std::optional<Key> gameKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        default: return std::nullopt;
    }
}

// Needs a current context, which SDL_GL_CreateContext leaves behind. Without a renderer string the
// name is empty and the answer is false.
bool softwareRenderer() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = r ? r : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}

}  // namespace

WindowSession::WindowSession(RunOptions options) : options_(std::move(options)) {}

WindowSession::~WindowSession() {
    // The handler installed by startRenderers() captures this and uses the controller and the
    // engine, so it is removed before either goes.
    if (engine_)
        if (auto* vib = engine_->module<Vibration>()) vib->setHandler(nullptr);
    // Sound stops before the mixer goes; GL objects go while the context is current.
    audio_.reset();
    // The renderers were built on references to the GPU resources and the engine, so they are
    // destroyed before both.
    ui_.reset();
    scene_.reset();
    gpu_.reset();
    engine_.reset();
    if (pad_) SDL_GameControllerClose(pad_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

// The order matters: the engine is configured with the drawable size that createWindow() measured.
// On failure the parts already opened stay until the destructor releases them.
bool WindowSession::open(std::string& error, bool sound) {
    if (!createWindow(error, sound) || !openGame(error, width_, height_)) return false;
    startRenderers(sound);
    return true;
}

// Only the engine configuration gets the given size; startGame() still receives the options as the
// caller passed them. After a failed start the engine object remains, and the failure code tells
// this case from a window failure.
bool WindowSession::openGame(std::string& error, int width, int height) {
    RunOptions sized = options_;
    sized.width = width, sized.height = height;
    engine_ = std::make_unique<Engine>(engineConfig(sized, false));
    if (!startGame(*engine_, options_)) {
        error = "the game could not start";
        failureCode_ = 2;
        return false;
    }
    return true;
}

// For a game already started through openGame(): startRenderers() uses the engine without testing
// it.
bool WindowSession::openWindow(std::string& error, bool sound) {
    if (!createWindow(error, sound)) return false;
    startRenderers(sound);
    return true;
}

bool WindowSession::createWindow(std::string& error, bool sound) {
    // Touches arrive as touches only; a finger also presses the primary pointer (below).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // On failure sdlStarted_ is not set here, so the destructor does not call SDL_Quit for a start
    // that never succeeded.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    fullscreen_ = options_.fullscreen;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // 4× multisampling where the driver offers it (TAPWORKS_MSAA=0 turns it off); else none.
    const char* msaaEnv = std::getenv("TAPWORKS_MSAA");
    // Unset gives 4; "99" is clamped to 16, and text that is not a number reads as 0, which means
    // no multisampling.
    int samples = msaaEnv ? std::clamp(std::atoi(msaaEnv), 0, 16) : 4;
    // TAPWORKS_WINDOW_DEPTH=1 keeps the window's depth buffer on a software rasteriser too.
    const char* depthEnv = std::getenv("TAPWORKS_WINDOW_DEPTH");
    bool keepDepth = depthEnv && std::string(depthEnv) == "1";
    int depthBits = 24;
    // Pixel format attributes take effect only when a window is created, so each change of mind
    // destroys both window and context and starts again. On llvmpipe with no variables set, the
    // first pass has 4 samples and 24 depth bits, the second 0 and 0, and that one is kept.
    // Samples only ever drop to 0 and depth returns to 24 at most once, so the loop ends.
    for (;;) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthBits > 0 ? 8 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow("Tapworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, flags);
        // A window can be refused for its pixel format too; the context then stays null and the
        // retry below covers both failures.
        if (window_) context_ = createContext(window_, gles_);
        // A software rasteriser pays for every sample on the CPU: there it would halve the
        // frame rate, so it goes without unless asked for. llvmpipe also runs its fast paths
        // (plain fills, pictures copied or stretched) only into a framebuffer without a depth
        // buffer: there the window goes without one and the scene is drawn offscreen.
        int nextSamples = samples, nextDepth = depthBits;
        if (!context_) {
            // The first thing given up is multisampling, which some drivers do not offer with the
            // rest of the format.
            nextSamples = 0;
            // No context without a depth buffer, so ask for one again. keepDepth must be set as
            // well, or the software branch would go back to 0 bits on the next pass and the loop
            // would alternate for ever.
            if (depthBits == 0) nextDepth = 24, keepDepth = true;
        } else if (softwareRenderer()) {
            // A sample count set in the environment is honoured even on a software rasteriser, and
            // then the depth buffer stays too, since the next line drops it only for a window
            // without samples.
            if (!msaaEnv) nextSamples = 0;
            if (nextSamples == 0 && !keepDepth) nextDepth = 0;
        }
        // An unchanged request means either that the window is accepted or that nothing is left to
        // try; the two null tests after the loop tell which.
        if (nextSamples == samples && nextDepth == depthBits) break;
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        samples = nextSamples, depthBits = nextDepth;
    }
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!context_) {
        error = std::string("no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError();
        return false;
    }
    // The driver may grant something other than what was asked, so the sample count and the depth
    // flag are read back from the context. If the depth query fails, the requested value decides.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
    int gotDepth = 0;
    windowDepth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &gotDepth) == 0 ? gotDepth > 0 : depthBits > 0;
    // GLES 3.0 has no such switch; multisampling there follows from the framebuffer alone.
    if (samples_ > 0 && !gles_) glEnable(GL_MULTISAMPLE);
    glDescription_ = std::string(gles_ ? "OpenGL ES " : "OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                     " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                     (samples_ > 0 ? ", " + std::to_string(samples_) + "x MSAA" : ", no MSAA") +
                     (windowDepth_ ? "" : ", scene drawn offscreen (no depth buffer in the window)");
    // A person's session gets vsync; screenshots and benchmarks run flat out.
    const bool paced = options_.screenshotPath.empty() && sound;
    // The swap interval call runs only for a paced session. If the driver refuses vsync, the
    // interval is set to 0 explicitly, as it is for an unpaced one.
    if (!paced || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);

    // Drawable pixels, not window units: on a high-DPI display the two differ, and rendering and
    // input work in pixels.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    return true;
}

// Needs the engine and a current GL context.
void WindowSession::startRenderers(bool sound) {
    engine_->setScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    // The store's message is in the log; the title keeps it in sight of the player too.
    if (engine_->prefs().mode() == PreferencesStore::Mode::ReadOnly)
        SDL_SetWindowTitle(window_, "Tapworks \xE2\x80\x94 progress will not be saved this run");
    Log& log = engine_->log();
    log.info(std::string("video: SDL driver ") + SDL_GetCurrentVideoDriver() + ", " + glDescription_);
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen")
        log.warning("video: SDL fell back to its offscreen driver (no DISPLAY?); nothing is shown on a screen");

    // Must come first: both renderers keep using these resources.
    gpu_ = std::make_unique<GpuResources>(log);
    scene_ = std::make_unique<SceneRenderer>(*engine_, *gpu_, gles_, windowDepth_);
    ui_ = std::make_unique<UiRenderer>(*engine_, *gpu_, gles_);
    // A shader failure is only logged; the session carries on.
    if (!scene_->init() || !ui_->init()) log.error("video: some shaders failed; parts of the picture are missing");
    if (sound) startSound();

    if (auto* vib = engine_->module<Vibration>())
        vib->setHandler([this](int ms) {
            // Rumble returns 0 on success and ends the handler there. With no controller, no
            // rumble motor or a failed call, the camera shake stands in for it.
            if (pad_ && SDL_GameControllerHasRumble(pad_) &&
                SDL_GameControllerRumble(pad_, 0xA000, 0xC000, static_cast<Uint32>(ms)) == 0)
                return;
            if (!shakeLogged_) {
                engine_->log().info("vibration: no rumble device; shown as a short camera shake");
                shakeLogged_ = true;
            }
            // Short pulses are stretched so that the shake can be seen: 50 ms becomes 0.15, while
            // 400 ms becomes 0.4.
            Graphics::of(*engine_).shakeCamera(std::max(0.15f, static_cast<float>(ms) / 1000.f));
        });
    startRecording();
    // SDL switches text input on by itself where there is no on-screen keyboard. It is stopped
    // here so that text events come only while pollEvents() finds a field taking text.
    SDL_StopTextInput();
}

// Can be called again without harm: an existing output is kept.
void WindowSession::startSound() {
    if (!audio_) audio_ = std::make_unique<AudioOut>(*engine_);
}

void WindowSession::startRecording() {
    // With no path record_ stays null, which recordLine() and finishRecording() take as recording
    // being off.
    if (options_.recordPath.empty()) return;
    record_ = std::make_unique<std::ofstream>(options_.recordPath);
    if (!*record_) {
        engine_->log().error("record: cannot write " + options_.recordPath);
        record_.reset();
        return;
    }
    *record_ << "# tapworks session from scene " << options_.scene << "; replay: tapworks --headless --scene "
             << options_.scene << " --script " << options_.recordPath << "\n";
}

// Takes an optional because a pointer release need not yield an action; an empty one writes
// nothing. Flushing after each line keeps the script complete up to the last action if the process
// dies.
void WindowSession::recordLine(const std::optional<ScriptAction>& a) {
    if (a && record_) *record_ << formatAction(*a) << '\n' << std::flush;
}

// Ends the script with a quit action stamped with the time of the last pollEvents(), so a replay
// lasts as long as the session did. Closing the file resets record_, which makes a second call do
// nothing.
void WindowSession::finishRecording() {
    if (!record_) return;
    ScriptAction quit;
    quit.kind = ScriptAction::Kind::Quit;
    quit.time = InputRecorder::scriptTime(lastFrameTime_);
    *record_ << formatAction(quit) << '\n';
    record_.reset();
}

// Returns false once a quit event was seen, but still drains the rest of the queue first.
bool WindowSession::pollEvents() {
    Engine& e = *engine_;
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    e.setScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    // Mouse events come in window units. With a window 800 wide and a drawable of 1600, sx is 2
    // and a mouse x of 100 becomes pixel 200. A window of zero size keeps a factor of 1 instead of
    // dividing by zero.
    const float sx = winW > 0 ? static_cast<float>(width_) / static_cast<float>(winW) : 1.f;
    const float sy = winH > 0 ? static_cast<float>(height_) / static_cast<float>(winH) : 1.f;
    // With 720 rows, a top-left y of 100 reaches the engine as 620, while the recorder gets the
    // 100 unflipped.
    const float h = static_cast<float>(height_);
    // Script pixels have the origin top left; the input model's bottom left.
    auto input = [h](Vec2 s) { return Vec2(s.x, h - s.y); };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the
    // drawable size and not by sx and sy.
    auto fingerPoint = [&](const SDL_TouchFingerEvent& f) {
        return Vec2(f.x * static_cast<float>(width_), f.y * static_cast<float>(height_));
    };
    // A lifted finger leaves its id behind in the slot, so the used flag has to be tested along
    // with the id.
    auto findFinger = [&](SDL_FingerID id) {
        for (std::size_t i = 0; i < fingers_.size(); ++i)
            if (fingerUsed_[i] && fingers_[i] == id) return static_cast<int>(i);
        return -1;
    };
    // One stamp for all events of this poll: the engine's unscaled time plus one frame length, so
    // input is dated in game time and not by SDL's own event clock.
    const double now = e.time().unscaledTime() + e.time().frameLength();
    lastFrameTime_ = now;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: open = false; break;
            case SDL_KEYDOWN:
                // Full screen belongs to the window alone: neither the UI, the game nor the
                // recording sees this key.
                if (ev.key.keysym.sym == SDLK_F11) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                } else {
                    // The UI gets key repeats too, so a held editing key keeps working; the game
                    // below takes only the first press.
                    ui_->keyDown(ev.key.keysym.sym);
                    // Typing in a field is not a game key (Escape still goes back).
                    if (const auto k = gameKey(ev.key.keysym.sym); k && (!textInput_ || *k == Key::Back) && !ev.key.repeat) {
                        e.input().keyPressed(*k);
                        ScriptAction a;
                        a.kind = ScriptAction::Kind::Key;
                        a.key = *k;
                        a.time = InputRecorder::scriptTime(now);
                        recordLine(a);
                    }
                }
                break;
            case SDL_MOUSEWHEEL: {
                float y = static_cast<float>(ev.wheel.y);
                // A flipped wheel reports its values negated; undoing that makes the sign mean the
                // same on every system.
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                // Purely horizontal scrolling ends here and is neither passed on nor recorded.
                if (y == 0.f) break;
                e.input().scroll(Vec2(0.f, y));
                ScriptAction a;
                a.kind = ScriptAction::Kind::Wheel;
                a.wheel = y;
                a.time = InputRecorder::scriptTime(now);
                recordLine(a);
                break;
            }
            case SDL_TEXTINPUT: ui_->textInput(ev.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Only the left button acts as the pointer. Mouse events made from touches are
                // dropped, since the finger events already press it.
                if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
                const Vec2 p(static_cast<float>(ev.button.x) * sx, static_cast<float>(ev.button.y) * sy);
                if (ev.type == SDL_MOUSEBUTTONDOWN) {
                    e.input().pointerDown(input(p));
                    recorder_.press(now, p);
                } else {
                    e.input().pointerUp(input(p));
                    // A press and its moves are only gathered; the script line, if there is one,
                    // comes out of the release.
                    recordLine(recorder_.release(now, p));
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 p(static_cast<float>(ev.motion.x) * sx, static_cast<float>(ev.motion.y) * sy);
                    e.input().pointerMove(input(p));
                    recorder_.move(now, p);
                }
                break;
            case SDL_FINGERDOWN: {
                // Worked out before the new finger is marked as used, otherwise it would count
                // itself and no finger could become the primary pointer.
                bool any = false;
                for (bool u : fingerUsed_) any = any || u;
                int slot = -1;
                // The lowest free slot is reused. With fingers in slots 0 and 1, lifting the first
                // and touching again gives slot 0 once more, while the other keeps slot 1. That
                // new finger is not primary, because one was still down.
                for (std::size_t i = 0; i < fingerUsed_.size() && slot < 0; ++i)
                    if (!fingerUsed_[i]) slot = static_cast<int>(i);
                // The ids and the used flags grow together, as both are indexed by slot.
                if (slot < 0) {
                    slot = static_cast<int>(fingers_.size());
                    fingers_.push_back(0);
                    fingerUsed_.push_back(false);
                }
                fingers_[static_cast<std::size_t>(slot)] = ev.tfinger.fingerId;
                fingerUsed_[static_cast<std::size_t>(slot)] = true;
                const Vec2 p = fingerPoint(ev.tfinger);
                e.input().touchDown(slot, input(p));
                // The first finger down is also the primary pointer.
                if (!any) {
                    primaryFinger_ = slot;
                    e.input().pointerDown(input(p));
                    recorder_.press(now, p);
                }
                break;
            }
            case SDL_FINGERMOTION: {
                const int slot = findFinger(ev.tfinger.fingerId);
                if (slot < 0) break;
                const Vec2 p = fingerPoint(ev.tfinger);
                e.input().touchMove(slot, input(p));
                if (slot == primaryFinger_) {
                    e.input().pointerMove(input(p));
                    recorder_.move(now, p);
                }
                break;
            }
            case SDL_FINGERUP: {
                const int slot = findFinger(ev.tfinger.fingerId);
                if (slot < 0) break;
                const Vec2 p = fingerPoint(ev.tfinger);
                e.input().touchUp(slot, input(p));
                // The slot is freed but the lists never shrink, so the other fingers keep their
                // numbers.
                fingerUsed_[static_cast<std::size_t>(slot)] = false;
                if (slot == primaryFinger_) {
                    // No slot matches -1, so fingers still down do not take over the pointer; it
                    // waits until a finger lands with no other down.
                    primaryFinger_ = -1;
                    e.input().pointerUp(input(p));
                    recordLine(recorder_.release(now, p));
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // The first controller that opens is used and further ones are ignored while it is
                // held. SDL also sends this event for controllers plugged in before the start.
                if (!pad_ && (pad_ = SDL_GameControllerOpen(ev.cdevice.which)))
                    e.log().info(std::string("controller: ") + SDL_GameControllerName(pad_) +
                                 (SDL_GameControllerHasRumble(pad_) ? ", with rumble" : ", no rumble"));
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // On removal the event carries an instance id, whereas on adding it carried a
                // device index, so the open controller's instance id is looked up for the
                // comparison.
                if (pad_ && ev.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_))) {
                    SDL_GameControllerClose(pad_);
                    pad_ = nullptr;
                }
                break;
            default: break;
        }
    }
    // The on-screen keyboard (on phones) while an input field takes text.
    if (ui_->wantsText() != textInput_) {
        // Acts only on a change, so SDL is not told to start or stop text input at every poll.
        textInput_ = ui_->wantsText();
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    return open;
}

void WindowSession::frame() {
    stepGame();
    drawScene();
    drawUi();
}

void WindowSession::stepGame() { engine_->frame(); }
void WindowSession::drawScene() {
    // The UI is gathered first: a full-screen dim it starts with is blended into the scene.
    ui_->prepare(width_, height_);
    scene_->draw(width_, height_, ui_->screenTint(), ui_->screenCovers());
}
// Must follow drawScene() in the same frame: prepare() ran there, and draw() leaves out the tint
// and covers that the scene renderer has already painted.
void WindowSession::drawUi() { ui_->draw(width_, height_); }

void WindowSession::present() { SDL_GL_SwapWindow(window_); }

std::size_t WindowSession::meshBytes() const { return gpu_ ? gpu_->meshBytes() : 0; }

// Parts that are not built count as 0, so this can be asked at any stage of the start-up.
std::size_t WindowSession::textureBytes() const {
    return (gpu_ ? gpu_->textureBytes() : 0) + (scene_ ? scene_->shadowBytes() + scene_->targetBytes() : 0) +
           (ui_ ? ui_->atlasBytes() : 0);
}

// Has to run after drawing and before present(): it reads the back buffer, whose contents are
// undefined after a swap.
bool WindowSession::screenshot(const std::string& path, std::string& error) {
    const int w = width_, h = height_;
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Waits until the GPU has finished the frame's drawing.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up, PNG rows top down; the alpha channel is dropped.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In an image 720 rows high, PNG row 0 is read from GL row 719. Source pixels take 4
            // bytes and written ones 3, hence the two factors.
            const auto s = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            const auto d = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            rgb[d] = px[s], rgb[d + 1] = px[s + 1], rgb[d + 2] = px[s + 2];
        }
    // The last argument is the row stride in bytes; rows are packed without padding. The PNG
    // writer returns 0 on failure.
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    engine_->log().info("screenshot: " + path + " at " + std::to_string(engine_->time().unscaledTime()) + " s, " +
                        std::to_string(w) + "x" + std::to_string(h));
    return true;
}

}  // namespace tw
