/*
 * Plays a tap schedule frame by frame and collects what happened, and reads and writes the text
 * files that hold such schedules. runLevel makes a LevelPlay, calls start once, then step for each
 * frame until the controller reports an end, a check differs or the frames run out; award, record
 * and unlock are read from the prefs after that. World hashes taken along the way show where two
 * runs part.
 */
#include "replay/level_replay.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "level/levelManager.h"
#include "level/tapReactive.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/script_player.h"
#include "progress/keys.h"

namespace {

// Hashes end up in solution files, so a change to the constants, to what is fed in or to the hex
// form makes recorded hashes stop matching.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, so a difference in the last bit counts, and 0.0 and -0.0 differ.
    void f(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
    std::string hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

// Ten significant digits: one frame, 1/30, is written as 0.03333333333.
std::string num(double v) {
    std::ostringstream o;
    o.precision(10);
    o << v;
    return o.str();
}

}  // namespace

std::string fileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    Fnv f;
    f.bytes(s.data(), s.size());
    return f.hex();
}

// The result depends on the order of activeObjects as well as on names and poses. Objects without
// a Rigidbody are left out, so their own movement does not show.
std::string worldStateHash(tw::Engine& engine) {
    Fnv f;
    for (tw::SceneObject* o : engine.world().activeObjects()) {
        if (!o->getComponent<tw::Rigidbody>()) continue;
        f.bytes(o->name().data(), o->name().size());
        const tw::Vec3 p = o->transform().position();
        const tw::Quat q = o->transform().rotation();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) f.f(v);
    }
    return f.hex();
}

// Lines whose first word is a lone # carry keys; other non-blank lines must be taps. Unknown keys
// are skipped, which is how the title line from writeSolution passes. An exception while parsing a
// line is replaced by one that names the path and line.
LevelSolution readSolution(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    LevelSolution s;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::istringstream w(line);
        std::string a, b;
        w >> a;
        if (a.empty()) continue;
        try {
            if (a == "#") {
                w >> b;
                if (b == "level") w >> s.level;
                else if (b == "scene") w >> s.sceneFile >> s.sceneHash;
                else if (b == "time") w >> s.timeTenths;
                else if (b == "check") {
                    double t;
                    std::string h;
                    w >> t >> h;
                    s.checks.emplace_back(t, h);
                } else if (b == "window") {
                    double lo = 0, hi = 0;
                    if (!(w >> lo >> hi) || hi < lo) throw std::invalid_argument("bad window");
                    s.windows.emplace_back(lo, hi);
                }
                continue;
            }
            std::size_t used = 0;
            const double t = std::stod(a, &used);
            w >> b;
            // stod stops at the first character it cannot use, so comparing used with the length
            // rejects 1.5x, where only three of four characters were read.
            if (used != a.size() || b != "tap") throw std::invalid_argument("not a tap");
            s.taps.push_back(t);
        } catch (const std::exception&) {
            throw std::runtime_error(path + ":" + std::to_string(n) + ": expected 'T tap' or a '# key value' line");
        }
    }
    if (s.level <= 0 || s.sceneFile.empty() || s.timeTenths < 0)
        throw std::runtime_error(path + ": needs '# level N', '# scene FILE HASH' and '# time TENTHS'");
    // Windows may be left out entirely, but when present they pair with the taps by position.
    if (!s.windows.empty() && s.windows.size() != s.taps.size())
        throw std::runtime_error(path + ": window: " + std::to_string(s.windows.size()) + " windows for " +
                                 std::to_string(s.taps.size()) + " taps");
    return s;
}

void writeSolution(const std::string& path, const LevelSolution& s) {
    std::ofstream out(path);
    out << "# tapworks level solution: a tap schedule in the headless runner's script format\n";
    out << "# level " << s.level << "\n";
    out << "# scene " << s.sceneFile << " " << s.sceneHash << "\n";
    out << "# time " << s.timeTenths << "\n";
    for (const auto& [t, h] : s.checks) out << "# check " << num(t) << " " << h << "\n";
    // One a tap, in order: the stretch it can move in alone and still win.
    for (const auto& [lo, hi] : s.windows) out << "# window " << num(lo) << " " << num(hi) << "\n";
    for (double t : s.taps) out << num(t) << " tap\n";
}

LevelPlay::LevelPlay(const Options& o) {
    tw::EngineConfig c;
    c.assetDirectory = o.assetDir;
    if (!o.buildList.empty()) c.buildList = o.buildList;
    engine_ = std::make_unique<tw::Engine>(c);
    engine_->log().setStderrLevel(o.stderrLevel);
    if (o.events) engine_->events().setSink(o.events);
}

// Defined here because the header only declares Engine and ScriptPlayer, and unique_ptr needs the
// full types to delete them.
LevelPlay::~LevelPlay() = default;

// The build list has to be read before a level can be loaded by its index. An exception from that
// read is passed on to the caller; false stands only for a scene that did not load.
bool LevelPlay::start(int level, const std::vector<double>& taps) {
    engine_->scenes().readBuildList();
    engine_->localization().readTables("Localization");
    if (!engine_->scenes().loadScene(level)) return false;
    std::vector<tw::ScriptAction> actions;
    for (double t : taps) {
        tw::ScriptAction a;
        a.time = t;
        actions.push_back(a);
    }
    player_ = std::make_unique<tw::ScriptPlayer>(*engine_, std::move(actions));
    // The pieces exist once the scene is built; look them up once, not per frame.
    pieces_.clear();
    for (tw::SceneObject* root : engine_->world().roots(level))
        for (tw::Component* c : root->getComponentsInChildren<tw::Component>(true))
            if (const auto* r = dynamic_cast<const tapReactive*>(c)) pieces_.push_back({tw::Handle<tw::Component>(c), r});
    controller_ = tw::Handle<levelManager>(findLevelManager(*engine_));
    return true;
}

// The order matters: beginFrame opens the new input frame, feed puts the due taps into it, and
// frame then runs the game with them.
void LevelPlay::step() {
    engine_->input().beginFrame();
    if (player_) player_->feed();
    engine_->frame();
}

// Looks the controller up again whenever the handle is empty, and can still return null.
levelManager* LevelPlay::controller() {
    if (!controller_) controller_ = tw::Handle<levelManager>(findLevelManager(*engine_));
    return controller_.get();
}

bool LevelPlay::decided() {
    levelManager* lm = controller();
    return lm && !lm->isPlay;
}

bool LevelPlay::tapUseful() const {
    // The handle is tested first because reactive is a raw pointer to the same component and must
    // not be followed once the handle gives null.
    for (const Piece& p : pieces_)
        if (tw::Component* c = p.component.get(); c && c->isActiveAndEnabled() && p.reactive->isTapUseful()) return true;
    return false;
}

LevelRunResult runLevel(int level, const std::vector<double>& taps, const LevelRunOptions& o) {
    LevelPlay::Options po;
    po.assetDir = o.assetDir;
    po.buildList = o.buildList;
    LevelPlay play(po);
    LevelRunResult r;
    if (!play.start(level, taps)) return r;
    tw::Engine& engine = play.engine();
    double nextCheck = o.checkEvery;
    std::size_t expectedAt = 0;
    const tw::Handle<tw::SceneObject> ball(engine.world().find("ball_base"));
    const tw::Handle<tw::SceneObject> finish(engine.world().find("finish"));
    // Counts frames at 30 a second, rounding up: 60 s gives 1800 frames, 1.01 s gives 31.
    const int frames = static_cast<int>(std::ceil(o.maxSeconds * 30.0));
    for (int f = 0; f < frames; ++f) {
        play.step();
        const double now = engine.time().unscaledTime();
        // The small tolerance keeps rounding in the summed clock from pushing a check to the next
        // frame. The planned time is stored, not the clock's, so checkEvery 2.0 records 2, 4, 6.
        if (now + 1e-9 >= nextCheck) {
            const std::string h = worldStateHash(engine);
            r.checks.emplace_back(nextCheck, h);
            // Hashes are matched by position, and the expected time is used only in the message,
            // so the expected list must come from a run with the same checkEvery. After the first
            // mismatch no more are compared.
            if (o.expectedChecks && expectedAt < o.expectedChecks->size() && r.firstMismatch.empty()) {
                const auto& [t, want] = (*o.expectedChecks)[expectedAt++];
                if (want != h) {
                    r.firstMismatch = "at " + num(t) + " s: expected world " + want + ", got " + h;
                    // Leaves the frame loop before the end test below, so won and lost both stay
                    // false.
                    if (o.stopAtFirstMismatch) break;
                }
            }
            nextCheck += o.checkEvery;
        }
        // Without either object the distance keeps its starting value of 1e9.
        if (ball && finish)
            r.closestToFinish = std::min(r.closestToFinish, glm::length(ball->transform().position() - finish->transform().position()));
        if (play.tapUseful()) r.tapUsefulFrames.push_back(static_cast<int>(engine.time().frameCount()));
        if (play.decided()) {
            levelManager* lm = play.controller();
            r.won = lm->isWin;
            r.lost = lm->isLoose;
            if (r.won) r.timeTenths = lm->levelTimeTenths();
            break;
        }
    }
    r.endTime = engine.time().unscaledTime();
    auto& p = engine.prefs();
    // Read however the run ended; -1 means nothing is stored for this level.
    r.award = p.getInt(keys::awardForLevel(level), -1);
    r.record = p.getInt(keys::myRecordForLevel(level), -1);
    r.nextUnlocked = p.getInt(keys::lvlNumber(level + 1), 0) == 1;
    return r;
}
