#include "level/level_replay.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "level/levelManager.h"
#include "mechanisms/velocityPunch.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/script_player.h"
#include "progress/keys.h"

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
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
                }
                continue;
            }
            std::size_t used = 0;
            const double t = std::stod(a, &used);
            w >> b;
            if (used != a.size() || b != "tap") throw std::invalid_argument("not a tap");
            s.taps.push_back(t);
        } catch (const std::exception&) {
            throw std::runtime_error(path + ":" + std::to_string(n) + ": expected 'T tap' or a '# key value' line");
        }
    }
    if (s.level <= 0 || s.sceneFile.empty() || s.timeTenths < 0)
        throw std::runtime_error(path + ": needs '# level N', '# scene FILE HASH' and '# time TENTHS'");
    return s;
}

void writeSolution(const std::string& path, const LevelSolution& s) {
    std::ofstream out(path);
    out << "# tapworks level solution: a tap schedule in the headless runner's script format\n";
    out << "# level " << s.level << "\n";
    out << "# scene " << s.sceneFile << " " << s.sceneHash << "\n";
    out << "# time " << s.timeTenths << "\n";
    for (const auto& [t, h] : s.checks) out << "# check " << num(t) << " " << h << "\n";
    for (double t : s.taps) out << num(t) << " tap\n";
}

LevelRunResult runLevel(int level, const std::vector<double>& taps, const LevelRunOptions& o) {
    tw::EngineConfig c;
    c.assetDirectory = o.assetDir;
    tw::Engine engine(c);
    engine.log().setStderrLevel(tw::LogLevel::Error);
    LevelRunResult r;
    engine.scenes().readBuildList();
    engine.localization().readTables("Localization");
    if (!engine.scenes().loadScene(level)) return r;
    std::vector<tw::ScriptAction> actions;
    for (double t : taps) {
        tw::ScriptAction a;
        a.time = t;
        actions.push_back(a);
    }
    tw::ScriptPlayer player(engine, std::move(actions));
    levelManager* lm = findLevelManager(engine);
    double nextCheck = o.checkEvery;
    std::size_t expectedAt = 0;
    // Everything the run watches exists once the scene is built; look it up once, not per frame.
    const tw::Handle<tw::SceneObject> ball(engine.world().find("ball_base"));
    const tw::Handle<tw::SceneObject> finish(engine.world().find("finish"));
    std::vector<tw::Handle<velocityPunch>> pads;
    for (tw::SceneObject* root : engine.world().roots(level))
        for (velocityPunch* pad : root->getComponentsInChildren<velocityPunch>(true)) pads.emplace_back(pad);
    const int frames = static_cast<int>(std::ceil(o.maxSeconds * 30.0));
    for (int f = 0; f < frames; ++f) {
        engine.input().beginFrame();
        player.feed();
        engine.frame();
        const double now = engine.time().unscaledTime();
        if (now + 1e-9 >= nextCheck) {
            const std::string h = worldStateHash(engine);
            r.checks.emplace_back(nextCheck, h);
            if (o.expectedChecks && expectedAt < o.expectedChecks->size() && r.firstMismatch.empty()) {
                const auto& [t, want] = (*o.expectedChecks)[expectedAt++];
                if (want != h) {
                    r.firstMismatch = "at " + num(t) + " s: expected world " + want + ", got " + h;
                    if (o.stopAtFirstMismatch) break;
                }
            }
            nextCheck += o.checkEvery;
        }
        if (ball && finish)
            r.closestToFinish = std::min(r.closestToFinish, glm::length(ball->transform().position() - finish->transform().position()));
        for (const auto& pad : pads)
            if (pad && pad->readyPunch && pad->isActiveAndEnabled()) {
                r.armedFrames.push_back(static_cast<int>(engine.time().frameCount()));
                break;
            }
        if (!lm) lm = findLevelManager(engine);
        if (lm && !lm->isPlay) {
            r.won = lm->isWin;
            r.lost = lm->isLoose;
            if (r.won) r.timeTenths = lm->levelTimeTenths();
            break;
        }
    }
    r.endTime = engine.time().unscaledTime();
    auto& p = engine.prefs();
    r.award = p.getInt(keys::awardForLevel(level), -1);
    r.record = p.getInt(keys::myRecordForLevel(level), -1);
    r.nextUnlocked = p.getInt(keys::lvlNumber(level + 1), 0) == 1;
    return r;
}
