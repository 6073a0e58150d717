#pragma once
// Shared helpers for engine tests: a temporary asset folder and an engine on it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace twtest {

// A fresh folder under the system temp dir, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative` (creating folders) and returns the full path.
    std::string write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// An engine on a temporary asset folder (or the shipped assets when `shipped`).
struct TestEngine {
    explicit TestEngine(bool shipped = false, std::string prefsPath = "");
    TempDir dir;
    std::unique_ptr<tw::Engine> engine;
    tw::Engine& operator*() { return *engine; }
    tw::Engine* operator->() { return engine.get(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->input().beginFrame();
            engine->frame();
        }
    }
};

}  // namespace twtest
