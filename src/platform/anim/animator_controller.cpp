/*
 * Turns controller JSON into an AnimatorController in which every cross reference is a checked
 * index. The load function vets the asset name, builds the path, reads the JSON and hands it to
 * the parser, which fills parameters, then clips, then layers. That order matters: states look up
 * clips, and conditions look up parameters, in lists that are already complete. The first problem
 * found throws AssetError naming the file and the field, so a caller gets a whole controller or
 * none.
 */
#include "platform/anim/animator_controller.h"

#include <cctype>
#include <cmath>
#include <set>

#include "platform/assets.h"
#include "platform/json_checks.h"

namespace tw {

namespace {

using Json = nlohmann::json;

// Being noreturn, it lets callers use a value straight after the check that guards it, with no
// else branch or dummy return.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw AssetError(file + ": " + where + ": " + what);
}

// Refusing unknown keys turns a misspelled optional field, such as "lop" for "loop", into an error
// instead of a silent default. The object test comes first because callers go on to look up keys
// in `obj`.
void checkKeys(const Json& obj, const std::set<std::string>& allowed, const std::string& file,
               const std::string& where) {
    if (!obj.is_object()) fail(file, where, "expected an object");
    for (const auto& [k, v] : obj.items())
        if (!allowed.count(k)) fail(file, where, "unknown field '" + k + "'");
}

std::string text(const Json& obj, const char* key, const std::string& file, const std::string& where) {
    // The presence test must come first: indexing a const JSON object with a missing key is
    // undefined behaviour.
    if (!obj.contains(key) || !obj[key].is_string() || obj[key].get<std::string>().empty())
        fail(file, where + "." + key, "expected a non-empty text");
    return obj[key].get<std::string>();
}

}  // namespace

// Linear scan returning the first match, or -1. The parser also calls it on a layer still being
// filled, where it sees only the states added so far and so serves as the duplicate test.
int AnimatorLayer::findState(const std::string& n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(const std::string& n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

AnimatorController parseAnimatorController(const Json& j, const std::string& name, const std::string& file) {
    // Tested ahead of checkKeys so that the message can name the sections a controller is made of.
    if (!j.is_object()) fail(file, "top level", "expected an object with 'parameters', 'clips' and 'layers'");
    checkKeys(j, {"parameters", "clips", "layers"}, file, "top level");
    AnimatorController c;
    c.name = name;
    c.file = file;

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) fail(file, "parameters", "expected a list");
        for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
            const Json& pj = j["parameters"][i];
            const std::string w = "parameters[" + std::to_string(i) + "]";
            checkKeys(pj, {"name", "type", "default"}, file, w);
            AnimatorParameter p;
            p.name = text(pj, "name", file, w);
            // Runs before `p` is added, so a parameter never collides with itself. Lookups return
            // the first match, so a second one of the same name could not be reached.
            if (c.findParameter(p.name) >= 0) fail(file, w + ".name", "parameter '" + p.name + "' is declared twice");
            const std::string type = text(pj, "type", file, w);
            if (type == "bool")
                p.type = ParameterType::Bool;
            else if (type == "trigger")
                p.type = ParameterType::Trigger;
            else
                fail(file, w + ".type", "unknown parameter type '" + type + "' (bool or trigger)");
            if (pj.contains("default")) {
                // A trigger therefore starts with the false that AnimatorParameter gives it.
                if (p.type != ParameterType::Bool) fail(file, w + ".default", "only bool parameters have a default");
                if (!pj["default"].is_boolean()) fail(file, w + ".default", "expected true or false");
                p.defaultValue = pj["default"].get<bool>();
            }
            c.parameters.push_back(std::move(p));
        }
    }

    // Runs parallel to c.clips: position i in both is the same clip. The JSON object iterates in
    // sorted key order, so clips written as "open" then "close" get indexes 1 and 0.
    std::vector<std::string> clipNames;
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) fail(file, "clips", "expected an object of named clips");
        for (const auto& [clipName, cj] : j["clips"].items()) {
            c.clips.push_back(parseAnimationClip(cj, clipName, file, "clips." + clipName));
            clipNames.push_back(clipName);
        }
    }
    auto findClip = [&](const std::string& n) {
        for (std::size_t i = 0; i < clipNames.size(); ++i)
            if (clipNames[i] == n) return static_cast<int>(i);
        return -1;
    };

    // Unlike parameters and clips, which may be left out, at least one layer is required.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        fail(file, "layers", "expected a non-empty list of layers");
    for (std::size_t li = 0; li < j["layers"].size(); ++li) {
        const Json& lj = j["layers"][li];
        const std::string lw = "layers[" + std::to_string(li) + "]";
        checkKeys(lj, {"name", "defaultState", "states", "transitions"}, file, lw);
        AnimatorLayer layer;
        layer.name = lj.contains("name") ? text(lj, "name", file, lw) : "Base Layer";
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
            fail(file, lw + ".states", "expected a non-empty list of states");
        // All states are read before defaultState and the transitions, which refer to them by
        // name, so a transition may lead to a state listed later.
        for (std::size_t si = 0; si < lj["states"].size(); ++si) {
            const Json& sj = lj["states"][si];
            const std::string sw = lw + ".states[" + std::to_string(si) + "]";
            checkKeys(sj, {"name", "clip", "loop", "speed"}, file, sw);
            AnimatorState s;
            s.name = text(sj, "name", file, sw);
            // A transition whose "from" is "any" is read as the wildcard, so a state of that name
            // could never be picked as a source.
            if (s.name == "any") fail(file, sw + ".name", "'any' is reserved for transitions from any state");
            if (layer.findState(s.name) >= 0) fail(file, sw + ".name", "state '" + s.name + "' is declared twice");
            // Without a clip the index stays -1, meaning the state writes nothing. A misspelled
            // clip name fails instead, so the two cases can't be confused.
            if (sj.contains("clip")) {
                const std::string clip = text(sj, "clip", file, sw);
                s.clip = findClip(clip);
                if (s.clip < 0) fail(file, sw + ".clip", "unknown clip '" + clip + "'");
            }
            if (sj.contains("loop")) {
                if (!sj["loop"].is_boolean()) fail(file, sw + ".loop", "expected true or false");
                s.loop = sj["loop"].get<bool>();
            }
            if (sj.contains("speed")) {
                if (!jsonFloat(sj["speed"], s.speed) || s.speed < 0.f)
                    fail(file, sw + ".speed", "expected a speed of 0 or more");
            }
            layer.states.push_back(std::move(s));
        }
        // When omitted, the default stays 0, the first state listed, which exists because an empty
        // list was refused above.
        if (lj.contains("defaultState")) {
            const std::string d = text(lj, "defaultState", file, lw);
            layer.defaultState = layer.findState(d);
            if (layer.defaultState < 0) fail(file, lw + ".defaultState", "unknown state '" + d + "'");
        }

        if (lj.contains("transitions")) {
            if (!lj["transitions"].is_array()) fail(file, lw + ".transitions", "expected a list");
            for (std::size_t ti = 0; ti < lj["transitions"].size(); ++ti) {
                const Json& tj = lj["transitions"][ti];
                const std::string tw = lw + ".transitions[" + std::to_string(ti) + "]";
                checkKeys(tj, {"from", "to", "conditions", "exitTime"}, file, tw);
                AnimatorTransition t;
                const std::string from = text(tj, "from", file, tw);
                // kAnyState is -1, the same value findState returns for an unknown name. The
                // wildcard must be recognised before the lookup, and the check for a negative
                // index must stay in the other branch.
                if (from == "any") {
                    t.from = AnimatorController::kAnyState;
                } else {
                    t.from = layer.findState(from);
                    if (t.from < 0) fail(file, tw + ".from", "unknown state '" + from + "'");
                }
                const std::string to = text(tj, "to", file, tw);
                t.to = layer.findState(to);
                if (t.to < 0) fail(file, tw + ".to", "unknown state '" + to + "'");
                // Optional, so that 0 differs from absent. There is no upper limit, since the unit
                // is clip lengths: 2 means twice through.
                if (tj.contains("exitTime")) {
                    float exitTime = 0.f;
                    if (!jsonFloat(tj["exitTime"], exitTime) || exitTime < 0.f)
                        fail(file, tw + ".exitTime", "expected a normalized time of 0 or more");
                    t.exitTime = exitTime;
                }
                if (tj.contains("conditions")) {
                    if (!tj["conditions"].is_array()) fail(file, tw + ".conditions", "expected a list");
                    for (std::size_t ci = 0; ci < tj["conditions"].size(); ++ci) {
                        const Json& cj = tj["conditions"][ci];
                        const std::string cw = tw + ".conditions[" + std::to_string(ci) + "]";
                        checkKeys(cj, {"parameter", "equals"}, file, cw);
                        AnimatorCondition cond;
                        const std::string pn = text(cj, "parameter", file, cw);
                        cond.parameter = c.findParameter(pn);
                        if (cond.parameter < 0) fail(file, cw + ".parameter", "unknown parameter '" + pn + "'");
                        const bool isBool = c.parameters[static_cast<std::size_t>(cond.parameter)].type ==
                                            ParameterType::Bool;
                        // A bool condition must spell out the value it wants. A trigger condition
                        // keeps the default `equals` of true, the only state worth waiting for.
                        if (isBool) {
                            if (!cj.contains("equals") || !cj["equals"].is_boolean())
                                fail(file, cw + ".equals", "bool parameter '" + pn + "' needs \"equals\": true or false");
                            cond.equals = cj["equals"].get<bool>();
                        } else if (cj.contains("equals")) {
                            fail(file, cw + ".equals", "trigger '" + pn + "' takes no value");
                        }
                        t.conditions.push_back(cond);
                    }
                }
                // Tests whether an exit time was given, not its value: an exitTime of 0 with no
                // conditions passes. With neither, the transition would have nothing to wait for.
                if (t.conditions.empty() && !t.exitTime)
                    fail(file, tw, "a transition needs conditions or an exit time");
                // Reached with no conditions only when an exit time exists. That alone would apply
                // to every state in the layer, the target included.
                if (t.from == AnimatorController::kAnyState && t.conditions.empty())
                    fail(file, tw, "a transition from any state needs conditions");
                layer.transitions.push_back(std::move(t));
            }
        }
        c.layers.push_back(std::move(layer));
    }
    return c;
}

// The name becomes part of a file path, so it is checked before any path is built. Slashes are
// allowed for subfolders: "ui/flip" reads animators/ui/flip.json. Length is tested first, which
// keeps the later messages that quote the name short.
std::shared_ptr<const AnimatorController> loadAnimatorController(const Assets& assets, const std::string& name) {
    if (name.size() > limits::kNameBytes)
        throw AssetError("an animator controller name is " + std::to_string(name.size()) + " bytes long (at most " +
                         std::to_string(limits::kNameBytes) + ")");
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/'))
            throw AssetError("animator controller name '" + name + "' may hold only letters, digits, '_', '-' and '/'");
    // An empty name passes the loop above untouched, so it is caught here, and before front(),
    // which needs at least one character.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        throw AssetError("animator controller name '" + name + "' must name a file inside the animators folder");
    const std::string rel = "animators/" + name + ".json";
    // The controller keeps the short name as its own, while the path from `assets` serves as the
    // file shown in error messages.
    return std::make_shared<const AnimatorController>(parseAnimatorController(*assets.readJsonTree(rel), name, assets.path(rel)));
}

}  // namespace tw
