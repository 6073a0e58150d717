#pragma once
// The Animator component and the animation module that evaluates every active animator
// after the frame's updates and routines, in scaled game time unless told otherwise.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/component.h"
#include "platform/engine_module.h"
#include "platform/registry.h"

namespace tw {

// A controller asset by name: "flip" is assets/animators/flip.json.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorController> asset;
};

enum class AnimatorUpdateMode {
    Normal,        // scaled game time: stands still at time scale 0
    UnscaledTime,  // frame time without the scale (hints shown while the game is frozen)
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static const char* typeName() { return "animator controller"; }
    static void load(AnimatorControllerRef& r, const Json& j, LoadContext& ctx);
    static void copy(const AnimatorControllerRef& s, AnimatorControllerRef& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<AnimatorUpdateMode> {
    static const char* typeName() { return "animator update mode"; }
    static void load(AnimatorUpdateMode& m, const Json& j, LoadContext& ctx);
    static void copy(const AnimatorUpdateMode& s, AnimatorUpdateMode& d, const CloneMap&) { d = s; }
};

class Animator final : public Component {
public:
    AnimatorControllerRef controller;
    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Loads assets/animators/<name>.json (throws AssetError) and starts it from its defaults.
    void setController(const std::string& name);
    void setController(std::shared_ptr<const AnimatorController> asset);
    const AnimatorController* controllerAsset() const { return controller.asset.get(); }

    // Unknown names and wrong parameter kinds log a warning and change nothing.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // Stays set until a transition that tests it fires (that transition consumes it).
    void setTrigger(std::string name);
    void resetTrigger(std::string name);
    bool isTriggerSet(const std::string& name) const;

    // Switches the first layer that has `state` to it. Without a time, a layer already in
    // that state carries on; with one, it jumps there (normalized: 0 start, 1 end).
    void play(std::string state);
    void play(const std::string& state, int layer, float normalizedTime);

    int layerCount() const;
    // Name of the layer's current state ("" without a controller).
    std::string currentState(int layer = 0) const;
    bool isInState(const std::string& state, int layer = 0) const { return currentState(layer) == state; }
    // Clip lengths played since the state was entered (1 = once through).
    float normalizedTime(int layer = 0) const;

    // Module side: one frame of `dt` seconds, then the pose of each layer's state is written.
    void evaluate(float dt);
    // Makes its state for its controller now, ahead of its first activation (a scene load, a
    // copy made ahead of use), so coming alive later asks the heap nothing. The rest pose of
    // what it animates is still taken when it first animates it.
    void prepare();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<Animator>& t);

private:
    struct LayerState {
        int state = -1;
        float time = 0.f;  // clip seconds since entering the state
    };
    // Pose of an animated object when first animated; relative tracks build on it.
    struct Rest {
        bool captured = false;
        Vec3 position{0.f}, scale{1.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Target {
        bool bound = false;
        Handle<SceneObject> object;
        Handle<Component> component;
        Rest* rest = nullptr;
        bool warned = false;
    };

    void ensureInit();
    void resetToDefaults();
    int findParameter(const std::string& name, ParameterType type, const char* op) const;
    void playState(const std::string& state, int layer, std::optional<float> normalizedTime);
    bool conditionsHold(const AnimatorTransition& t, int layer) const;
    void bind(Target& target, const AnimationTrack& track);
    void apply(int clip, float clipTime);
    void warnOnce(Target& target, const std::string& what);
    // Tells --events that a layer entered a new state ("anim_state").
    void stateEntered(int layer);

    const AnimatorController* initialised_ = nullptr;
    std::vector<LayerState> layers_;
    std::vector<char> params_;                 // bool value or trigger set, per parameter
    std::vector<std::vector<Target>> targets_;  // per clip, per track
    std::map<std::string, Rest> rest_;          // by child path, shared by every clip
    bool resetOnEnable_ = false;
};

class AnimationModule : public EngineModule {
public:
    explicit AnimationModule(Engine& engine) : engine_(engine) { animators_.reserve(64); }
    void afterUpdate() override;
    // Prepares every animator of the new scene, the inactive ones included.
    void sceneLoaded(int scene) override;

    // The controller asset of that name, read once; throws AssetError.
    std::shared_ptr<const AnimatorController> controller(const std::string& name);
    void add(Animator& a);
    void remove(Animator& a);
    std::size_t activeCount() const;

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> cache_;
    std::vector<Animator*> animators_;  // null while removed mid-evaluation
    bool evaluating_ = false;
};

}  // namespace tw
