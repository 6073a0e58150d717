#include "test_support.h"

#include <random>

namespace twtest {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tapworks-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& text) const {
    const auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
    return full.string();
}

TestEngine::TestEngine(bool shipped, std::string prefsPath) {
    tw::EngineConfig c;
    c.assetDirectory = shipped ? tw::Engine::defaultAssetDirectory() : dir.path().string();
    c.prefsPath = std::move(prefsPath);
    engine = std::make_unique<tw::Engine>(c);
    engine->log().setStderrLevel(tw::LogLevel::Error);
}

}  // namespace twtest
