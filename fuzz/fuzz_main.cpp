// The one fuzz binary: picks its target by name, then hands every input to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "fuzz_target.h"

namespace twfuzz {

namespace fs = std::filesystem;

// Targets register from static initializers in several files, whose order is not fixed, so the
// list is built on first use.
std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

// The result lets TW_FUZZ_TARGET register a target by initializing a static bool before main.
bool addTarget(Target t) {
    targets().push_back(std::move(t));
    return true;
}

Sandbox& Sandbox::instance() {
    static Sandbox sandbox;
    return sandbox;
}

Sandbox::Sandbox() {
    std::string base = fs::temp_directory_path().string() + "/tapworks-fuzz-XXXXXX";
    if (!mkdtemp(base.data())) {
        std::perror("tapworks_fuzz: mkdtemp");
        std::abort();
    }
    base_ = base;
    dir_ = base + "/assets";
    fs::copy(tw::Engine::defaultAssetDirectory(), dir_, fs::copy_options::recursive);
    // Stores sync every save; in memory that costs nothing.
    std::string shm = "/dev/shm/tapworks-fuzz-XXXXXX";
    std::error_code ec;
    // mkdtemp fills in the X's of shm in place, so shm is the finished path when it succeeds;
    // without a usable /dev/shm the scratch folder sits under base.
    scratch_ = fs::is_directory("/dev/shm", ec) && mkdtemp(shm.data()) ? shm : base + "/scratch";
    fs::create_directories(scratch_, ec);
    // The scene target loads its input as level 1 after the shipped menu.
    write("fuzz_build.json", R"({"scenes": ["scenes/menu.json", "scenes/fuzz.json"]})");
}

Sandbox::~Sandbox() {
    // Members outlive this body, so the engine is ended by hand before the folders it was set up
    // with go.
    engine_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
    fs::remove_all(scratch_, ec);
}

void Sandbox::write(const std::string& relative, const std::string& text) const {
    const fs::path full = fs::path(dir_) / relative;
    fs::create_directories(full.parent_path());
    std::FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) {
        std::perror(full.c_str());
        std::abort();
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The first call with "templates" and ".json" writes templates/fuzz_1.json and returns "fuzz_1".
std::string Sandbox::put(const std::string& folder, const std::string& ext, const std::string& text) {
    std::error_code ec;
    if (!lastPut_.empty()) fs::remove(fs::path(dir_) / lastPut_, ec);
    const std::string name = "fuzz_" + std::to_string(++inputs_);
    lastPut_ = folder + "/" + name + ext;
    write(lastPut_, text);
    return name;
}

std::unique_ptr<tw::Engine> Sandbox::freshEngine() const {
    tw::EngineConfig c;
    c.assetDirectory = dir_;
    auto e = std::make_unique<tw::Engine>(c);
    // Above every level: a loader's refusals are the expected outcome, not news.
    e->log().setStderrLevel(static_cast<tw::LogLevel>(99));
    return e;
}

tw::Engine& Sandbox::engine() {
    constexpr long kUses = 500;
    // The call that builds an engine leaves the count at 0 and the next 499 raise it to 499, so
    // one engine serves 500 calls and the call after that replaces it. References from earlier
    // calls die then, so a target should take the engine once per input.
    if (!engine_ || ++engineUses_ >= kUses) {
        // Assigning alone would build the new engine while the old one is still alive.
        engine_.reset();
        engine_ = freshEngine();
        engine_->scenes().readBuildList("fuzz_build.json");
        engineUses_ = 0;
    }
    return *engine_;
}

void Sandbox::clearScratch() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch_, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace twfuzz

namespace {
const twfuzz::Target* chosen = nullptr;

// Returns a pointer into the list, valid as long as no target is added afterwards. A null name,
// which getenv gives for an unset variable, matches nothing.
const twfuzz::Target* find(const char* name) {
    for (const auto& t : twfuzz::targets())
        if (name && std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

void usage() {
    std::fprintf(stderr, "usage: tapworks_fuzz TARGET [libFuzzer flags] [corpus folders]\n"
                         "       tapworks_fuzz --list   (name and seed glob of every target)\ntargets:");
    for (const auto& t : twfuzz::targets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (*argc >= 2 && std::strcmp((*argv)[1], "--list") == 0) {
        for (const auto& t : twfuzz::targets()) std::printf("%s\t%s\n", t.name, t.seeds);
        std::exit(0);
    }
    // The name comes first; libFuzzer's own workers (-jobs, -fork) get it from the environment.
    if (*argc >= 2 && (chosen = find((*argv)[1]))) {
        setenv("TAPWORKS_FUZZ_TARGET", chosen->name, 1);
        // Takes the name out, since libFuzzer would read it as a corpus folder: "tapworks_fuzz
        // scene -runs=10" becomes "tapworks_fuzz -runs=10" with argc 2.
        for (int i = 1; i + 1 < *argc; ++i) (*argv)[i] = (*argv)[i + 1];
        --*argc;
    } else {
        chosen = find(std::getenv("TAPWORKS_FUZZ_TARGET"));
    }
    if (!chosen) {
        usage();
        std::exit(2);
    }
    // Makes the sandbox now, so the asset copy is not timed as part of the first input and a
    // failure shows at startup.
    twfuzz::Sandbox::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // Built from pointer and size because the input has no terminator and may hold zero bytes.
    chosen->run(std::string(reinterpret_cast<const char*>(data), size), twfuzz::Sandbox::instance());
    return 0;
}
