/*
 * Gives each test a private folder that it can fill with files and that vanishes afterwards, and
 * starts an engine whose assets come from that folder or from the shipped set.
 */
#include "test_support.h"

#include <stdlib.h>

#include <stdexcept>

namespace twtest {

TempDir::TempDir() {
    // mkdtemp creates the folder itself, so two suites running at once never share one.
    std::string pattern = (std::filesystem::temp_directory_path() / "tapworks-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string's own buffer, so pattern holds the
    // finished path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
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
