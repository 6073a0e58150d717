#pragma once
// One windowed run: SDL window and GL context, the engine and its game, the renderers,
// sound, rumble and the input and recording of pointer events. runWindowed drives it in
// real time; the render benchmark drives it flat out.
#include <SDL.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/run_options.h"
#include "platform/window/recorder.h"

namespace tw {

class Engine;
class GpuResources;
class SceneRenderer;
class UiRenderer;
class AudioOut;

class WindowSession {
public:
    explicit WindowSession(RunOptions options);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Opens the window (OpenGL 3.3 core, else GLES 3.0), starts the game and the renderers.
    // False (with `error` set) when it cannot; the exit code is then 1, or 2 for a game
    // that cannot start.
    bool open(std::string& error, bool sound = true);
    // The same in two steps, the game first (at a screen size of `width` × `height` pixels
    // until the window gives its own), for a page that loads the game while the browser's
    // GPU side starts.
    bool openGame(std::string& error, int width, int height);
    bool openWindow(std::string& error, bool sound = true);
    // Sound for a window opened without it.
    void startSound();
    int failureCode() const { return failureCode_; }

    Engine& engine() { return *engine_; }
    // Window events into the input model (call after Input::beginFrame); false once the
    // window was closed.
    bool pollEvents();
    // Runs one game frame and draws it (not yet shown).
    void frame();
    // The same in steps, for measuring: the game frame, the 3D scene, the UI.
    void stepGame();
    void drawScene();
    void drawUi();
    // Shows the drawn frame.
    void present();
    // Writes the drawn frame as a PNG.
    bool screenshot(const std::string& path, std::string& error);
    // Writes the end of a recording ("T quit").
    void finishRecording();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& glDescription() const { return glDescription_; }
    int samples() const { return samples_; }
    // GPU memory of meshes, and of textures with the shadow map and the glyph atlas.
    std::size_t meshBytes() const;
    std::size_t textureBytes() const;

private:
    bool createWindow(std::string& error, bool sound);
    void startRenderers(bool sound);
    void startRecording();
    void recordLine(const std::optional<ScriptAction>& a);

    RunOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    int samples_ = 0;  // multisampling of the window, 0 for none
    bool windowDepth_ = true;  // the window has a depth buffer (else the scene is drawn offscreen)
    bool sdlStarted_ = false;
    std::string glDescription_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GpuResources> gpu_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<AudioOut> audio_;
    SDL_GameController* pad_ = nullptr;
    bool shakeLogged_ = false;
    std::unique_ptr<std::ofstream> record_;
    InputRecorder recorder_;
    std::vector<SDL_FingerID> fingers_;  // index = touch index; 0 marks a free slot
    std::vector<bool> fingerUsed_;
    int primaryFinger_ = -1;
    bool fullscreen_ = false;
    bool textInput_ = false;
    int width_ = 0, height_ = 0;
    double lastFrameTime_ = 0.0;
    int failureCode_ = 1;
};

}  // namespace tw
