#pragma once
// Fuzz targets: each feeds one input to one loader and must never end the process. Every
// target lives in one binary, tapworks_fuzz, and is picked by name:
//     tapworks_fuzz TARGET [libFuzzer flags] [corpus folders]
// A new loader is one line here or in any file of this folder:
//     TW_FUZZ_TARGET(name, "seed/glob/*.json") { sandbox.write("x/fuzz.json", input); load...; }
// scripts/fuzz --seed copies the assets matching the glob into fuzz/corpus/NAME.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace twfuzz {

// A copy of the shipped assets in a temporary folder, made once per process, where a
// target writes its input, and the engines the targets load it with.
class Sandbox {
public:
    static Sandbox& instance();
    ~Sandbox();
    const std::string& dir() const { return dir_; }
    // Writes `text` to `relative` under the sandbox's asset folder.
    void write(const std::string& relative, const std::string& text) const;
    // Writes the input as `folder/NAME.ext` under a name no earlier input used (so no cache
    // of the shared engine has seen it) and returns NAME; the previous one is removed.
    std::string put(const std::string& folder, const std::string& ext, const std::string& text);
    // A headless engine on the sandbox assets with an in-memory store and a quiet log, shared
    // by the inputs and made anew every few hundred of them so caches stay small.
    tw::Engine& engine();
    // A new engine of its own, for a loader that reads a file only once per engine.
    std::unique_ptr<tw::Engine> freshEngine() const;
    // A scratch folder in memory where it can be (stores and their moved-aside copies).
    const std::string& scratch() const { return scratch_; }
    void clearScratch() const;

private:
    Sandbox();
    std::string base_, dir_, scratch_, lastPut_;
    std::unique_ptr<tw::Engine> engine_;
    long inputs_ = 0, engineUses_ = 0;
};

struct Target {
    const char* name;
    const char* seeds;  // asset glob the seed corpus is copied from ("" for none)
    std::function<void(const std::string& input, Sandbox& sandbox)> run;
};

std::vector<Target>& targets();
bool addTarget(Target t);

}  // namespace twfuzz

#define TW_FUZZ_CONCAT2(a, b) a##b
#define TW_FUZZ_CONCAT(a, b) TW_FUZZ_CONCAT2(a, b)
#define TW_FUZZ_TARGET(Name, Seeds)                                                                 \
    static void TW_FUZZ_CONCAT(twFuzz_, Name)(const std::string& input, ::twfuzz::Sandbox& sandbox); \
    static const bool TW_FUZZ_CONCAT(twFuzzAdded_, Name) [[maybe_unused]] =                          \
        ::twfuzz::addTarget({#Name, Seeds, TW_FUZZ_CONCAT(twFuzz_, Name)});                         \
    static void TW_FUZZ_CONCAT(twFuzz_, Name)([[maybe_unused]] const std::string& input,             \
                                              [[maybe_unused]] ::twfuzz::Sandbox& sandbox)
