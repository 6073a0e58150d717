// Every shipped level played headless by its recorded solution, frame by frame: frames per
// second, the worst frame (the winning frames included) with its heap allocations, the
// allocations of steady frames, the load (scene file to the end of the first frame), and the
// real program's cold start to its first frame and peak resident size. The load is timed twice:
// after another level's load, whose parsed files are kept (as when the player goes on to the
// next level), and as the first load in the process, with no asset file parsed yet. Then the
// workshop of the demo build list (20 platforms, 10 catapults, 10 ropes kept moving by a tap
// every 0.9 s).
// Each figure is printed beside its goal; timings are medians of several rounds.
//
// A steady frame is one of play before the level is decided, without a tap's press or
// release (the ball answers those with a sound, a vibration and events), and not the first.
// The others (taps, the winning frames, the win screen's second) count in the worst frame.
//
//   bench_levels [--rounds N] [--only level_NN|workshop] [--slow] [--no-program]
//                [--trace FRAME|steady] [--callgrind FRAME|each|load]
//
// --no-program leaves out the spawned program (cold start, peak RSS): the replays alone.
// --slow lists every frame of every round over the 60 us goal, with its allocations.
// --trace plays each chosen level once and prints where the allocations of that frame (or of
// every steady frame) come from: the call stacks, most frequent first, named by addr2line.
// --callgrind plays each chosen level once under `valgrind --tool=callgrind --collect-atstart=no`
// and collects that frame only, or every frame into a dump of its own ("frame N"): instruction
// counts per frame, steady where wall time on a shared machine is not. `--callgrind load`
// collects the load alone (the start and the first frame), the first load in the process and
// the load after another level in dumps of their own ("level_NN first load", "level_NN load").
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/json_cache.h"
#include "replay/level_replay.h"
#include "support/alloc_count.h"

namespace {

using Clock = std::chrono::steady_clock;
double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

bool tapFrame(tw::Engine& e) { return e.input().getMouseButtonDown(0) || e.input().getMouseButtonUp(0); }

// ---- where a frame's allocations come from ----

constexpr int kTraceDepth = 24;
struct Stack {
    void* frames[kTraceDepth];
    int depth;
    int frame;
};
int gFrame = 0;
std::vector<Stack> gStacks;
bool gTracing = false;

void recordStack() {
    if (!gTracing || gStacks.size() == gStacks.capacity()) return;
    Stack st;
    st.depth = backtrace(st.frames, kTraceDepth);
    st.frame = gFrame;
    gStacks.push_back(st);
}

// "function at file:line" for a return address, by addr2line on the file that holds it.
std::string nameOf(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "?";
    char command[512];
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    std::snprintf(command, sizeof command, "addr2line -C -f -i -p -e '%s' 0x%lx", info.dli_fname,
                  static_cast<unsigned long>(offset));
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, p)) out += line;
        pclose(p);
    }
    if (out.empty() || out.rfind("??", 0) == 0) return info.dli_sname ? info.dli_sname : info.dli_fname;
    // One line a function, inlined ones included: its bare name and the file's base name.
    std::string shortened;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        const std::size_t where = line.rfind(" at ");
        std::string place = where == std::string::npos ? "" : line.substr(where + 4);
        std::string function = where == std::string::npos ? line : line.substr(0, where);
        if (const std::size_t paren = function.find('('); paren != std::string::npos && paren > 0) function.resize(paren);
        if (const std::size_t slash = place.rfind('/'); slash != std::string::npos) place = place.substr(slash + 1);
        if (!shortened.empty()) shortened += "\n        ";
        shortened += function + "  " + place;
    }
    return shortened;
}

void printStacks(long frames, const std::vector<char>& steady, bool steadyOnly) {
    std::map<std::vector<void*>, long> groups;
    std::size_t kept = 0;
    // Three frames are the hook, the counting allocator and operator new.
    for (const Stack& st : gStacks)
        if (!steadyOnly || (st.frame < static_cast<int>(steady.size()) && steady[static_cast<std::size_t>(st.frame)]))
            ++kept, groups[std::vector<void*>(st.frames + std::min(3, st.depth), st.frames + st.depth)]++;
    std::vector<std::pair<long, std::vector<void*>>> byCount;
    for (auto& [stack, n] : groups) byCount.push_back({n, stack});
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  %zu allocations over %ld frames, %zu call stacks\n", kept, frames, byCount.size());
    std::map<void*, std::string> names;
    for (std::size_t i = 0; i < byCount.size() && i < 40; ++i) {
        std::printf("  --- %ld x\n", byCount[i].first);
        int shown = 0;
        for (void* a : byCount[i].second) {
            auto [it, fresh] = names.try_emplace(a);
            if (fresh) it->second = nameOf(a);
            std::printf("      %s\n", it->second.c_str());
            if (++shown == 6) break;
        }
    }
    gStacks.clear();
}

// ---- one replay of a shipped level ----

struct ThreadCounts {
    long faults = 0;       // minor page faults
    long preemptions = 0;  // involuntary context switches: the core given to another thread
};

ThreadCounts threadCounts() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_minflt, u.ru_nivcsw};
}

struct Replay {
    bool ok = false;
    bool decided = false;
    double loadMicros = 0;       // start (build list, tables, scene file) and the first frame
    long loadFaults = 0;         // first touches of memory pages in it (~3 us each on a VM)
    long loadAllocations = 0;
    double framesPerSecond = 0;  // every frame after the first
    double worstMicros = 0;
    int worstFrame = -1;
    long worstFrameAllocations = 0;
    long worstFrameFaults = 0;  // minor page faults: first touches of fresh memory
    long worstFramePreemptions = 0;
    double winMicros = 0;       // the frame that decides the level
    int winFrame = -1;
    long winAllocations = 0, winFaults = 0;
    long mostAllocations = 0;  // in any frame after the first
    int mostAllocationsFrame = -1;
    long steadyFrames = 0, steadyAllocations = 0, steadyWorst = 0;
    int frames = 0;
    std::vector<char> steady;  // by frame number
    std::vector<double> frameMicros;  // by frame number less one
    std::vector<long> frameAllocations, frameFaults;  // likewise
};

int gTraceFrame = -2;  // -1: every steady frame; -2: no tracing
int gCallgrindFrame = -2;  // -1: each frame in a dump of its own; -2: none; 0: the load
bool gShowSlow = false;
bool gNoProgram = false;  // --no-program: the replays only

// What a level's load finds parsed already: nothing (the first load in the process), or the
// files of another level loaded just before (the neighbouring one).
enum class Before { Nothing, AnotherLevel };

void prepareLoad(int level, Before before) {
    tw::forgetParsedJson();
    if (before == Before::Nothing) return;
    LevelPlay other(LevelPlay::Options{});
    if (other.start(level == 1 ? 2 : level - 1, {})) other.step();
}

std::string dumpName(int level, const char* what) {
    char name[64];
    std::snprintf(name, sizeof name, "level_%02d %s", level, what);
    return name;
}

struct FirstLoad {
    bool ok = false;
    double micros = 0;
    long allocations = 0;
};

// The start and first frame of `level` with nothing parsed yet.
FirstLoad firstLoad(int level, const std::vector<double>& taps) {
    prepareLoad(level, Before::Nothing);
    FirstLoad r;
    auto play = std::make_unique<LevelPlay>(LevelPlay::Options{});
    if (gCallgrindFrame == 0) CALLGRIND_TOGGLE_COLLECT;
    const long a0 = twbench::allocations();
    const auto t0 = Clock::now();
    r.ok = play->start(level, taps);
    if (r.ok) play->step();
    r.micros = micros(Clock::now() - t0);
    r.allocations = twbench::allocations() - a0;
    if (gCallgrindFrame == 0) {
        CALLGRIND_TOGGLE_COLLECT;
        const std::string dump = dumpName(level, "first load");
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    return r;
}

Replay replayLevel(int level, const std::vector<double>& taps) {
    Replay r;
    prepareLoad(level, Before::AnotherLevel);
    LevelPlay::Options o;
    auto play = std::make_unique<LevelPlay>(o);
    rusage u0{}, u1{};
    getrusage(RUSAGE_SELF, &u0);
    if (gCallgrindFrame == 0) CALLGRIND_TOGGLE_COLLECT;
    const long a0 = twbench::allocations();
    const auto t0 = Clock::now();
    const bool started = play->start(level, taps);
    if (started) play->step();
    r.loadMicros = micros(Clock::now() - t0);
    if (gCallgrindFrame == 0) {
        CALLGRIND_TOGGLE_COLLECT;
        const std::string dump = dumpName(level, "load");
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    getrusage(RUSAGE_SELF, &u1);
    if (!started) return r;
    r.loadFaults = u1.ru_minflt - u0.ru_minflt;
    r.loadAllocations = twbench::allocations() - a0;
    r.ok = true;
    int decidedAt = -1;
    double total = 0;
    std::vector<std::pair<long, bool>> perFrame;  // allocations, a tap's press or release
    perFrame.reserve(30 * 300);
    r.frameMicros.reserve(30 * 300);
    r.frameAllocations.reserve(30 * 300);
    r.frameFaults.reserve(30 * 300);
    // To the decision and one second of the win or loss screen after it.
    for (int f = 1; f < 30 * 300; ++f) {
        gTracing = gTraceFrame == f || gTraceFrame == -1;
        gFrame = f;
        const long a0 = twbench::allocations();
        const ThreadCounts counts0 = threadCounts();
        const bool collect = gCallgrindFrame == f || gCallgrindFrame == -1;
        if (collect) CALLGRIND_TOGGLE_COLLECT;
        const auto s = Clock::now();
        play->step();
        const double us = micros(Clock::now() - s);
        if (collect) {
            CALLGRIND_TOGGLE_COLLECT;
            if (gCallgrindFrame == -1) CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(f)).c_str());
        }
        const long allocs = twbench::allocations() - a0;
        const ThreadCounts counts = threadCounts();
        const long faults = counts.faults - counts0.faults, preemptions = counts.preemptions - counts0.preemptions;
        gTracing = false;
        total += us;
        r.frameMicros.push_back(us);
        r.frameAllocations.push_back(allocs);
        r.frameFaults.push_back(faults);
        if (gShowSlow && us > 60)
            std::printf("    frame %d: %.1f us, %ld allocations, %ld page faults, %ld preemptions\n", f, us, allocs, faults, preemptions);
        ++r.frames;
        if (us > r.worstMicros) {
            r.worstMicros = us;
            r.worstFrame = f;
            r.worstFrameAllocations = allocs;
            r.worstFrameFaults = faults;
            r.worstFramePreemptions = preemptions;
        }
        if (allocs > r.mostAllocations) {
            r.mostAllocations = allocs;
            r.mostAllocationsFrame = f;
        }
        perFrame.push_back({allocs, tapFrame(play->engine())});
        if (decidedAt < 0 && play->decided()) {
            decidedAt = f;
            r.winMicros = us;
            r.winFrame = f;
            r.winAllocations = allocs;
            r.winFaults = faults;
        }
        if (decidedAt >= 0 && f >= decidedAt + 30) break;
    }
    // The frame before the decision is the touch of the finish (or the pit) itself.
    const int steadyEnd = decidedAt >= 0 ? decidedAt - 1 : static_cast<int>(perFrame.size()) + 1;
    r.steady.assign(perFrame.size() + 2, 0);
    for (int f = 1; f < steadyEnd && f <= static_cast<int>(perFrame.size()); ++f) {
        const auto& [allocs, tap] = perFrame[static_cast<std::size_t>(f - 1)];
        if (tap) continue;
        r.steady[static_cast<std::size_t>(f)] = 1;
        ++r.steadyFrames;
        r.steadyAllocations += allocs;
        r.steadyWorst = std::max(r.steadyWorst, allocs);
    }
    r.decided = decidedAt >= 0;
    r.framesPerSecond = r.frames / (total * 1e-6);
    return r;
}

// ---- the real program, spawned ----

struct Spawned {
    bool ok = false;
    double wallMillis = 0;
    long peakKilobytes = 0;
};

std::string programPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto p = self.parent_path().parent_path() / "tapworks";
    return std::filesystem::exists(p) ? p.string() : std::string();
}

// Runs the game headless with a store of its own in a fresh folder; wall time to its exit and
// its peak resident size.
Spawned spawn(const std::string& program, std::vector<std::string> args) {
    Spawned s;
    char dirTemplate[] = "/tmp/tapworks-bench-levels-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) return s;
    args.insert(args.begin(), {program, "--headless", "--prefs", std::string(dir) + "/prefs.sqlite"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);  // or the child writes our pending lines a second time
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) && std::freopen("/dev/null", "w", stderr)) execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        s.wallMillis = micros(Clock::now() - t0) / 1000.0;
        s.peakKilobytes = usage.ru_maxrss;
        s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::filesystem::remove_all(dir);
    return s;
}

void reportLevel(int level, int rounds, const std::string& program) {
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    const std::string solution = tw::Engine::defaultAssetDirectory() + name;
    std::vector<double> taps;
    if (std::filesystem::exists(solution)) taps = readSolution(solution).taps;

    if (gTraceFrame != -2) {
        gStacks.reserve(200000);
        const Replay r = replayLevel(level, taps);
        std::printf("level_%02d: %s\n", level, gTraceFrame == -1 ? "steady frames" : ("frame " + std::to_string(gTraceFrame)).c_str());
        printStacks(gTraceFrame == -1 ? r.steadyFrames : 1, r.steady, gTraceFrame == -1);
        return;
    }
    std::vector<double> fps, load, faults, win, first;
    std::vector<Replay> played;  // each round's worst and frame times
    Replay last;
    FirstLoad lastFirst;
    if (gCallgrindFrame != -2) rounds = 1;
    for (int i = 0; i < rounds; ++i) {
        if (gCallgrindFrame == -2 || gCallgrindFrame == 0) {
            lastFirst = firstLoad(level, taps);
            if (lastFirst.ok) first.push_back(lastFirst.micros / 1000.0);
        }
        last = replayLevel(level, taps);
        if (!last.ok) break;
        played.push_back(last);
        fps.push_back(last.framesPerSecond);
        win.push_back(last.winMicros);
        load.push_back(last.loadMicros / 1000.0);
        faults.push_back(static_cast<double>(last.loadFaults));
    }
    std::printf("level_%02d: %d frames by its solution (%zu taps), %s\n", level, last.frames, taps.size(),
                !last.ok ? "DID NOT LOAD" : last.decided ? "decided" : "NOT DECIDED");
    if (!last.ok) return;
    const double f = median(fps), l = median(load);
    std::printf("  frames/s              %9.0f   goal: >= 40000  [%s]\n", f, verdict(f >= 40000));
    // The replays are deterministic, so a frame's own cost shows in every round, while an
    // interrupt or another process on the core lands on some frame of one round. The worst
    // frame is the one whose median over the rounds is highest; each round's slowest is shown
    // beside it.
    double w = 0;
    int wFrame = -1;
    for (std::size_t i = 0; i < last.frameMicros.size(); ++i) {
        std::vector<double> times;
        for (const Replay& p : played)
            if (i < p.frameMicros.size()) times.push_back(p.frameMicros[i]);
        if (const double m = median(times); m > w) w = m, wFrame = static_cast<int>(i) + 1;
    }
    long wAllocations = 0, wFaults = 0;
    for (const Replay& p : played)
        if (wFrame > 0 && wFrame <= static_cast<int>(p.frameFaults.size())) {
            wAllocations = std::max(wAllocations, p.frameAllocations[static_cast<std::size_t>(wFrame - 1)]);
            wFaults = std::max(wFaults, p.frameFaults[static_cast<std::size_t>(wFrame - 1)]);
        }
    std::printf("  worst frame           %9.1f us (frame %d, its median over %zu rounds; %ld allocations, at most %ld page faults)   goal: <= 60 us  [%s]\n",
                w, wFrame, played.size(), wAllocations, wFaults, verdict(w <= 60));
    std::printf("  each round's slowest ");
    for (const Replay& p : played)
        std::printf(" %.1f us (frame %d, %ld allocations, %ld page faults, %ld preemptions)", p.worstMicros, p.worstFrame,
                    p.worstFrameAllocations, p.worstFrameFaults, p.worstFramePreemptions);
    std::printf("\n");
    if (last.decided)
        std::printf("  deciding frame        %9.1f us (frame %d, median, best %.1f; %ld allocations, %ld page faults)\n",
                    median(win), last.winFrame, *std::min_element(win.begin(), win.end()), last.winAllocations, last.winFaults);
    std::printf("  most allocations      %9ld in frame %d   goal: <= 50  [%s]\n", last.mostAllocations,
                last.mostAllocationsFrame, verdict(last.mostAllocations <= 50));
    std::printf("  steady frames         %9.3f allocations a frame (%ld frames, at most %ld in one)   goal: 0  [%s]\n",
                last.steadyFrames ? static_cast<double>(last.steadyAllocations) / last.steadyFrames : 0.0,
                last.steadyFrames, last.steadyWorst, verdict(last.steadyAllocations == 0));
    std::printf("  load                  %9.2f ms (scene file to the end of the first frame, after another level; %ld allocations, %.0f page faults)   goal: <= 3 ms  [%s]\n", l,
                last.loadAllocations, median(faults), verdict(l <= 3));
    if (!first.empty()) {
        const double fl = median(first);
        std::printf("  first load            %9.2f ms (the same with no file parsed yet in the process; %ld allocations)   goal: <= 3 ms  [%s]\n",
                    fl, lastFirst.allocations, verdict(fl <= 3));
    }
    if (gCallgrindFrame != -2 || gNoProgram) return;  // the instructions are counted; the spawned program is not
    if (program.empty()) {
        std::printf("  cold start, peak RSS  (no tapworks program beside the benchmarks)\n");
        return;
    }
    // One frame of the real program, from its start to its exit, and a whole solved run.
    std::vector<double> cold;
    for (int i = 0; i < rounds; ++i) {
        const Spawned s = spawn(program, {"--scene", std::to_string(level), "--seconds", "0.03"});
        if (s.ok) cold.push_back(s.wallMillis);
    }
    const double c = median(cold);
    std::printf("  cold start            %9.1f ms (program start to its exit after the first frame)   goal: <= 25 ms  [%s]\n",
                c, verdict(!cold.empty() && c <= 25));
    std::vector<std::string> args{"--scene", std::to_string(level)};
    if (std::filesystem::exists(solution)) args.insert(args.end(), {"--script", solution});
    const Spawned run = spawn(program, args);
    const double mb = static_cast<double>(run.peakKilobytes) / 1024.0;
    std::printf("  peak RSS              %9.1f MB (the whole solved run)   goal: <= 32 MB  [%s]\n", mb,
                verdict(run.ok && mb <= 32));
}

// ---- the workshop ----

// Every moving piece at once. Taps come from here (the level's own solution has none), so the
// platforms keep reversing; the catapults have thrown and wait, the ropes swing. Counted from
// 10 s on, past the throws, the win and its effect; played again from the start every 1,500
// frames, past the taps laid down.
void reportWorkshop(int rounds) {
    constexpr int kSettle = 300, kFrames = 1500;
    LevelPlay::Options o;
    o.buildList = "build_demo.json";
    tw::EngineConfig c;
    c.buildList = o.buildList;
    tw::Engine probe(c);
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    int level = -1;
    for (int i = 0; i < probe.scenes().sceneCountInBuildSettings(); ++i)
        if (probe.scenes().scenePath(i) == "scenes/demo_09.json") level = i;
    std::vector<double> taps;
    for (int i = 1; i <= 2000; ++i) taps.push_back(i * 0.9);
    std::vector<double> fps;
    long steadyFrames = 0, steadyAllocations = 0, tapAllocations = 0, tapFrames = 0;
    for (int round = 0; round < rounds * 2; ++round) {
        auto play = std::make_unique<LevelPlay>(o);
        if (level < 0 || !play->start(level, taps)) {
            std::printf("BM_Workshop: the workshop level did not load\n");
            return;
        }
        for (int f = 0; f < kSettle; ++f) play->step();
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            const long a0 = twbench::allocations();
            const auto s = Clock::now();
            play->step();
            total += micros(Clock::now() - s);
            const long allocs = twbench::allocations() - a0;
            if (tapFrame(play->engine())) {
                ++tapFrames;
                tapAllocations += allocs;
            } else {
                ++steadyFrames;
                steadyAllocations += allocs;
            }
        }
        fps.push_back(kFrames / (total * 1e-6));
    }
    const double f = median(fps);
    std::printf("BM_Workshop (demo level %d: 20 platforms, 10 catapults, 10 ropes; %d rounds of %d frames)\n", level,
                rounds * 2, kFrames);
    std::printf("  frames/s              %9.0f (median; rounds", f);
    for (double x : fps) std::printf(" %.0f", x);
    std::printf(")   goal: >= 20000  [%s]\n", verdict(f >= 20000));
    std::printf("  steady frames         %9.3f allocations a frame   goal: 0  [%s]\n",
                static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames),
                verdict(steadyAllocations == 0));
    std::printf("  tap frames            %9.1f allocations a frame (press and release)   goal: <= 50\n",
                tapFrames ? static_cast<double>(tapAllocations) / static_cast<double>(tapFrames) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Only the game loop's allocations count: the ad network's worker reads its cards on its
    // own thread, off the frame.
    twbench::countThisThread(true);
    int rounds = 5;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--slow"))
            gShowSlow = true;
        else if (!std::strcmp(argv[i], "--no-program"))
            gNoProgram = true;
        else if (!std::strcmp(argv[i], "--trace") && i + 1 < argc) {
            ++i;
            gTraceFrame = !std::strcmp(argv[i], "steady") ? -1 : std::max(1, std::atoi(argv[i]));
            void* warm[4];
            backtrace(warm, 4);  // loads the unwinder now, not inside the first traced call
            twbench::setAllocationHook(recordStack);
        } else if (!std::strcmp(argv[i], "--callgrind") && i + 1 < argc) {
            ++i;
            gCallgrindFrame = !std::strcmp(argv[i], "each") ? -1 : !std::strcmp(argv[i], "load") ? 0 : std::max(1, std::atoi(argv[i]));
        }
        else {
            std::fprintf(stderr, "usage: bench_levels [--rounds N] [--only level_NN|workshop] [--slow] [--no-program] [--trace FRAME|steady] [--callgrind FRAME|each|load]\n");
            return 2;
        }
    }
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const std::string program = programPath();
    for (int level = 1; level < probe.scenes().sceneCountInBuildSettings(); ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d", level);
        if (only.empty() || only == name) reportLevel(level, rounds, program);
    }
    if ((only.empty() && gTraceFrame == -2 && gCallgrindFrame == -2) || only == "workshop") reportWorkshop(rounds);
    return 0;
}
