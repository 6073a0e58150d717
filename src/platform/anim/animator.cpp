/*
 * Plays controller assets on scene objects: each frame it advances every layer's clock, lets at
 * most one transition per layer fire, and writes the pose of the resulting state. The module holds
 * the enabled animators and calls evaluate() on them after the updates; evaluate() hands the clip
 * time to apply(), which binds tracks to objects on first use and writes sampled values. Layer
 * states, parameters and targets are vectors indexed like the lists in the controller, so they are
 * valid only for the controller recorded in initialised_. Methods that change state therefore call
 * ensureInit() first, and the const getters compare the pointers and fall back to a neutral
 * answer.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animated_float.h"
#include "platform/engine.h"

namespace tw {

void FieldCodec<AnimatorControllerRef>::load(AnimatorControllerRef& r, const Json& j, LoadContext& ctx) {
    // Null and empty text both mean no controller, and the animator then does nothing.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        r = {};
        return;
    }
    if (!j.is_string()) throw FieldError("expected the name of an animator controller, got " + brief(j));
    r.name = j.get<std::string>();
    // The module's cache lets animators with the same controller name share one asset. Without the
    // module the file is read for this animator alone.
    if (auto* m = ctx.engine().module<AnimationModule>())
        r.asset = m->controller(r.name);
    else
        r.asset = loadAnimatorController(ctx.engine().assets(), r.name);
}

void FieldCodec<AnimatorUpdateMode>::load(AnimatorUpdateMode& m, const Json& j, LoadContext&) {
    if (j == "normal")
        m = AnimatorUpdateMode::Normal;
    else if (j == "unscaledTime")
        m = AnimatorUpdateMode::UnscaledTime;
    else
        throw FieldError("expected \"normal\" or \"unscaledTime\", got " + brief(j));
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .call("setTrigger", &Animator::setTrigger)
        .call("resetTrigger", &Animator::resetTrigger)
        .call("play", static_cast<void (Animator::*)(std::string)>(&Animator::play));
}
TW_COMPONENT(Animator);

void Animator::setController(const std::string& name) {
    if (auto* m = engine().module<AnimationModule>())
        setController(m->controller(name));
    else
        setController(loadAnimatorController(engine().assets(), name));
    controller.name = name;
}

void Animator::setController(std::shared_ptr<const AnimatorController> asset) {
    // The name has to be read before the next line moves the pointer away.
    controller.name = asset ? asset->name : "";
    controller.asset = std::move(asset);
    ensureInit();
}

// Rebuilds the per-controller state when the asset pointer differs from the one last set up, and
// is a cheap no-op otherwise. The controller field is public and can change without
// setController(), so callers run this before they index anything. Setting the same asset again
// keeps the running states and parameters.
void Animator::ensureInit() {
    const AnimatorController* c = controller.asset.get();
    if (c == initialised_) return;
    initialised_ = c;
    // Targets hold pointers into rest_, so the two are emptied together. The next controller also
    // takes its rest poses afresh.
    rest_.clear();
    targets_.clear();
    if (!c) {
        layers_.clear();
        params_.clear();
        return;
    }
    // One slot per track of each clip, so apply() can use the clip and track numbers directly.
    targets_.resize(c->clips.size());
    for (std::size_t i = 0; i < c->clips.size(); ++i) targets_[i].resize(c->clips[i].tracks.size());
    resetToDefaults();
}

void Animator::prepare() {
    ensureInit();
    if (const AnimatorController* c = controller.asset.get())
        for (const AnimationClip& clip : c->clips)
            for (const AnimationTrack& track : clip.tracks) rest_.try_emplace(track.path);
}

// Restarts states and parameters only. Targets and rest poses stay, so relative tracks still build
// on the pose first captured and not on one the animation has already changed.
void Animator::resetToDefaults() {
    const AnimatorController* c = controller.asset.get();
    if (!c) return;
    layers_.assign(c->layers.size(), {});
    for (std::size_t i = 0; i < c->layers.size(); ++i) layers_[i].state = c->layers[i].defaultState;
    params_.assign(c->parameters.size(), 0);
    for (std::size_t i = 0; i < c->parameters.size(); ++i) params_[i] = c->parameters[i].defaultValue;
}

namespace {
std::string where(const Animator& a) {
    return "Animator on '" + a.object().path() + "'" +
           (a.controllerAsset() ? " (controller '" + a.controllerAsset()->name + "')" : "");
}
}  // namespace

// Looks up a parameter for a setter and checks its kind. It returns -1 after logging the reason,
// so callers just skip the write. There are two kinds, so on a mismatch the parameter must be the
// other one, which is what the message names.
int Animator::findParameter(const std::string& name, ParameterType type, const char* op) const {
    const AnimatorController* c = controller.asset.get();
    if (!c) {
        engine().log().warning(where(*this) + ": " + op + "('" + name + "') with no controller");
        return -1;
    }
    const int p = c->findParameter(name);
    if (p < 0) {
        engine().log().warning(where(*this) + ": " + op + ": no parameter '" + name + "'");
        return -1;
    }
    if (c->parameters[static_cast<std::size_t>(p)].type != type) {
        engine().log().warning(where(*this) + ": " + op + ": parameter '" + name + "' is a " +
                               (type == ParameterType::Bool ? "trigger" : "bool"));
        return -1;
    }
    return p;
}

void Animator::setBool(const std::string& name, bool value) {
    ensureInit();
    if (const int p = findParameter(name, ParameterType::Bool, "setBool"); p >= 0)
        params_[static_cast<std::size_t>(p)] = value;
}

bool Animator::getBool(const std::string& name) const {
    const AnimatorController* c = controller.asset.get();
    // A const getter cannot set up state, so until params_ belongs to this controller the answer
    // is false. The setters log for an unknown name or wrong kind; here it is silent.
    const int p = c && c == initialised_ ? c->findParameter(name) : -1;
    return p >= 0 && c->parameters[static_cast<std::size_t>(p)].type == ParameterType::Bool &&
           params_[static_cast<std::size_t>(p)];
}

void Animator::setTrigger(std::string name) {
    ensureInit();
    if (const int p = findParameter(name, ParameterType::Trigger, "setTrigger"); p >= 0)
        params_[static_cast<std::size_t>(p)] = 1;
}

void Animator::resetTrigger(std::string name) {
    ensureInit();
    if (const int p = findParameter(name, ParameterType::Trigger, "resetTrigger"); p >= 0)
        params_[static_cast<std::size_t>(p)] = 0;
}

bool Animator::isTriggerSet(const std::string& name) const {
    const AnimatorController* c = controller.asset.get();
    const int p = c && c == initialised_ ? c->findParameter(name) : -1;
    return p >= 0 && c->parameters[static_cast<std::size_t>(p)].type == ParameterType::Trigger &&
           params_[static_cast<std::size_t>(p)];
}

// Layer -1 searches all layers, and the missing time lets a layer already in that state carry on.
void Animator::play(std::string state) { playState(state, -1, std::nullopt); }

void Animator::play(const std::string& state, int layer, float normalizedTime) {
    playState(state, layer, normalizedTime);
}

// Shared body of both play() forms. It only moves the layer's state and clock; the pose follows at
// the next evaluate(), and no trigger is consumed.
void Animator::playState(const std::string& state, int layer, std::optional<float> normalizedTime) {
    ensureInit();
    const AnimatorController* c = controller.asset.get();
    if (!c) {
        engine().log().warning(where(*this) + ": play('" + state + "') with no controller");
        return;
    }
    for (std::size_t li = 0; li < c->layers.size(); ++li) {
        // A layer number past the end matches no layer, so it ends in the warning below.
        if (layer >= 0 && static_cast<std::size_t>(layer) != li) continue;
        const int s = c->layers[li].findState(state);
        if (s < 0) continue;
        LayerState& ls = layers_[li];
        if (!normalizedTime && ls.state == s) return;  // already there: carries on
        ls.state = s;
        const AnimatorState& st = c->layers[li].states[static_cast<std::size_t>(s)];
        const float len = st.clip >= 0 ? c->clips[static_cast<std::size_t>(st.clip)].length : 0.f;
        // Turns clip lengths into clip seconds: 0.5 on a 2 s clip gives 1 s. Negative values
        // become 0; values above 1 are kept and wrapped or held at the end when the pose is
        // written. A state without a clip starts at 0.
        ls.time = normalizedTime ? std::max(0.f, *normalizedTime) * len : 0.f;
        stateEntered(static_cast<int>(li));
        return;
    }
    engine().log().warning(where(*this) + ": play: no state '" + state + "'" +
                           (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
}

void Animator::stateEntered(int layer) {
    Events& ev = engine().events();
    if (!ev.active()) return;  // nobody listens: no event object is built
    // Reads the state name back through currentState(), so callers must set the layer's new state
    // first.
    ev.emit("anim_state", {{"object", object().path()}, {"layer", layer}, {"state", currentState(layer)}});
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

std::string Animator::currentState(int layer) const {
    const AnimatorController* c = controller.asset.get();
    if (!c || c != initialised_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return "";
    return c->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(layers_[static_cast<std::size_t>(layer)].state)].name;
}

float Animator::normalizedTime(int layer) const {
    const AnimatorController* c = controller.asset.get();
    if (!c || c != initialised_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0.f;
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& st = c->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    const float len = st.clip >= 0 ? c->clips[static_cast<std::size_t>(st.clip)].length : 0.f;
    // A state without length is over as soon as it is entered.
    return len > 0.f ? ls.time / len : 1.f;
}

// True when the exit time, if there is one, has been reached and every condition matches. It only
// reads; triggers are cleared by evaluate() once the transition is chosen, so a failed test does
// not use one up.
bool Animator::conditionsHold(const AnimatorTransition& t, int layer) const {
    if (t.exitTime) {
        // The small margin absorbs float drift of summed frame times (30 × 1/30 s < 1 s).
        if (normalizedTime(layer) + 1e-4f < *t.exitTime) return false;
    }
    for (const AnimatorCondition& cond : t.conditions) {
        const bool set = params_[static_cast<std::size_t>(cond.parameter)] != 0;
        if (set != cond.equals) return false;
    }
    return true;
}

// Layers run in list order and share the parameters. A trigger consumed by layer 0 is already
// clear when layer 1 looks at it in the same frame, and where two layers animate the same property
// the later one's write stands.
void Animator::evaluate(float dt) {
    ensureInit();
    const AnimatorController* c = controller.asset.get();
    if (!c) return;
    // A negative speed counts as 0: the clocks stand still, but transitions are still tested and
    // poses still written.
    const float rate = std::max(0.f, speed);
    for (std::size_t li = 0; li < c->layers.size(); ++li) {
        const AnimatorLayer& layer = c->layers[li];
        LayerState& ls = layers_[li];
        // Time is added before the transitions are tested, so an exit time is seen in the frame
        // that reaches it. With dt 0.02, animator speed 2 and state speed 0.5 the clock moves 0.02
        // s.
        ls.time += dt * rate * layer.states[static_cast<std::size_t>(ls.state)].speed;

        // Transitions from any state are tried first, then those of the current state;
        // the first that holds fires, one per layer per frame.
        const AnimatorTransition* fired = nullptr;
        for (int pass = 0; pass < 2 && !fired; ++pass) {
            const int from = pass == 0 ? AnimatorController::kAnyState : ls.state;
            // List order sets the priority within each pass. The current state is not excluded as
            // a target, so a transition leading back to it restarts it.
            for (const AnimatorTransition& t : layer.transitions)
                if (t.from == from && conditionsHold(t, static_cast<int>(li))) {
                    fired = &t;
                    break;
                }
        }
        if (fired) {
            for (const AnimatorCondition& cond : fired->conditions)
                if (c->parameters[static_cast<std::size_t>(cond.parameter)].type == ParameterType::Trigger)
                    params_[static_cast<std::size_t>(cond.parameter)] = 0;
            ls.state = fired->to;
            // Time past the exit point is not carried over, so this frame shows the very start of
            // the new state.
            ls.time = 0.f;
            stateEntered(static_cast<int>(li));
        }

        // Looked up again because a transition may have changed the state. A state without a clip
        // writes nothing, which leaves its targets as they last were.
        const AnimatorState& st = layer.states[static_cast<std::size_t>(ls.state)];
        if (st.clip < 0) continue;
        const AnimationClip& clip = c->clips[static_cast<std::size_t>(st.clip)];
        // Works on a copy so that ls.time keeps counting rounds for exit times. With a 1 s clip
        // and ls.time 2.25, a looping state samples at 0.25 and any other holds at 1.
        float t = ls.time;
        if (clip.length <= 0.f)
            t = 0.f;
        else if (st.loop)
            t = std::fmod(t, clip.length);
        else
            t = std::min(t, clip.length);
        apply(st.clip, t);
    }
}

void Animator::warnOnce(Target& target, const std::string& what) {
    // One warning per track slot, of whatever kind, because binding is tried again each frame. The
    // flag lasts until the controller changes.
    if (target.warned) return;
    target.warned = true;
    engine().log().warning(where(*this) + ": " + what);
}

// Finds the object and, for component floats, the component of one track. bound is set only at the
// very end, so any early return leaves the slot unbound and apply() tries again next frame; a
// child or component added later is then picked up.
void Animator::bind(Target& tg, const AnimationTrack& track) {
    SceneObject* o = track.path.empty() ? &object() : object().find(track.path);
    if (!o) {
        warnOnce(tg, "no child '" + track.path + "' to animate");
        return;
    }
    tg.object = Handle<SceneObject>(o);
    // Taken once per path and shared by all clips, before the first write to that object. Captured
    // per clip instead, a second relative clip would add to the pose the first one left behind.
    Rest& rest = rest_[track.path];
    if (!rest.captured) {
        rest.captured = true;
        rest.position = o->transform().localPosition();
        rest.rotation = o->transform().localRotation();
        rest.scale = o->transform().localScale();
    }
    tg.rest = &rest;
    if (track.property == TrackProperty::ComponentFloat) {
        tg.component.reset();
        // The first living component of that type wins if the object has several.
        for (const auto& comp : o->components())
            if (comp->alive() && comp->type() && comp->type()->name == track.component) {
                tg.component = Handle<Component>(comp.get());
                break;
            }
        if (!tg.component) {
            warnOnce(tg, "'" + o->path() + "' has no component '" + track.component + "' to animate");
            return;
        }
    }
    tg.bound = true;
}

namespace {
bool same(const Vec3& a, const Vec3& b) { return a == b; }
bool same(const Quat& a, const Quat& b) { return a == b; }
}  // namespace

// Writes one clip at clip time t. Each track goes by itself: one that cannot be bound is skipped
// and the rest still play.
void Animator::apply(int clipIndex, float t) {
    const AnimationClip& clip = controller.asset->clips[static_cast<std::size_t>(clipIndex)];
    auto& targets = targets_[static_cast<std::size_t>(clipIndex)];
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        const AnimationTrack& track = clip.tracks[k];
        Target& tg = targets[k];
        if (!tg.bound || !tg.object || (track.property == TrackProperty::ComponentFloat && !tg.component)) {
            // Clearing the flag matters when a bound object or component has gone: a failed bind()
            // would otherwise leave it true and the code below would use an empty handle.
            tg.bound = false;
            bind(tg, track);
            if (!tg.bound) continue;
        }
        Transform& tr = tg.object->transform();
        // Unchanged values are not written again: physics reads every write as movement.
        switch (track.property) {
            case TrackProperty::LocalPosition: {
                Vec3 v = track.sampleVector(t);
                // A rest position of (2, 0, 0) and a key of (0, 1, 0) give (2, 1, 0).
                if (track.relative) v += tg.rest->position;
                if (!same(v, tr.localPosition())) tr.setLocalPosition(v);
                break;
            }
            case TrackProperty::LocalRotation: {
                Quat q = track.sampleRotation(t);
                // The order matters: with the rest rotation on the left, the key turns about the
                // object's own rested axes and not its parent's.
                if (track.relative) q = tg.rest->rotation * q;
                // A sample exactly on a key comes back as stored and the product adds rounding, so
                // the length is restored before comparing and writing.
                q = glm::normalize(q);
                if (!same(q, tr.localRotation())) tr.setLocalRotation(q);
                break;
            }
            case TrackProperty::LocalScale: {
                Vec3 v = track.sampleVector(t);
                if (track.relative) v *= tg.rest->scale;
                if (!same(v, tr.localScale())) tr.setLocalScale(v);
                break;
            }
            case TrackProperty::ComponentFloat: {
                const float v = track.sampleFloat(t);
                Component& comp = *tg.component;
                // "enabled" works on every component and needs no AnimatedFloatTarget. A track
                // going from 0 to 1 over one second switches on at half a second.
                if (track.floatProperty == "enabled") {
                    comp.setEnabled(v >= 0.5f);
                } else if (auto* target = dynamic_cast<AnimatedFloatTarget*>(&comp)) {
                    if (!target->setAnimatedFloat(track.floatProperty, v))
                        warnOnce(tg, track.component + " on '" + tg.object->path() + "' has no animatable property '" +
                                         track.floatProperty + "'");
                } else {
                    warnOnce(tg, track.component + " on '" + tg.object->path() + "' has no animatable floats");
                }
                break;
            }
        }
    }
}

void Animator::awake() { ensureInit(); }

void Animator::onEnable() {
    // Like a freshly made animator: back to the default states and parameter values.
    if (resetOnEnable_) resetToDefaults();
    resetOnEnable_ = false;
    if (auto* m = engine().module<AnimationModule>()) m->add(*this);
}

void Animator::onDisable() {
    resetOnEnable_ = true;
    if (auto* m = engine().module<AnimationModule>()) m->remove(*this);
}

void Animator::onDestroy() {
    // Evaluation goes through raw pointers, so the module must drop this one before the object is
    // gone. After onDisable() has already removed it, this finds nothing and does no harm.
    if (auto* m = engine().module<AnimationModule>()) m->remove(*this);
}

std::shared_ptr<const AnimatorController> AnimationModule::controller(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // A failed load throws before the cache is touched, so the next request reads the file again.
    auto c = loadAnimatorController(engine_.assets(), name);
    cache_[name] = c;
    return c;
}

void AnimationModule::add(Animator& a) {
    // Adding twice is ignored; a second entry would advance the animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationModule::remove(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    // Erasing during the loop would shift the later entries down and make it skip one, so the slot
    // is emptied and swept up afterwards.
    if (evaluating_)
        *it = nullptr;
    else
        animators_.erase(it);
}

std::size_t AnimationModule::activeCount() const {
    // Skips the slots emptied during evaluation.
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationModule::sceneLoaded(int scene) {
    for (SceneObject* root : engine_.world().roots(scene))
        for (Animator* a : root->getComponentsInChildren<Animator>(true)) a->prepare();
}

void AnimationModule::afterUpdate() {
    const Time& time = engine_.time();
    evaluating_ = true;
    // By index: an animated "enabled" flag may enable another animator, which joins at the end.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    }
    evaluating_ = false;
    // Removes the emptied slots and keeps the others in order.
    std::erase(animators_, nullptr);
}

TW_ENGINE_MODULE(AnimationModule, 400);

}  // namespace tw
