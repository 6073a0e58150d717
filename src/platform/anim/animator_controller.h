#pragma once
// Animator controller assets (assets/animators/<name>.json): boolean and trigger
// parameters, clips, and layers of named states joined by transitions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/animation_clip.h"

namespace tw {

class Assets;

enum class ParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultValue = false;  // bools only
};

struct AnimatorCondition {
    int parameter = -1;
    bool equals = true;  // bools: the value wanted; triggers: always "set"
};

struct AnimatorTransition {
    int from = -1;  // state index, or kAnyState
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    // Normalized time (clip lengths since the state was entered) before it may fire.
    std::optional<float> exitTime;
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // -1: no clip, the state writes nothing
    bool loop = false;
    float speed = 1.f;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int findState(const std::string& name) const;
};

struct AnimatorController {
    static constexpr int kAnyState = -1;
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;
    int findParameter(const std::string& name) const;
};

// Reads and checks a controller; throws AssetError naming `file` and the field.
AnimatorController parseAnimatorController(const nlohmann::json& j, const std::string& name,
                                           const std::string& file);
// Reads assets/animators/<name>.json; throws AssetError.
std::shared_ptr<const AnimatorController> loadAnimatorController(const Assets& assets, const std::string& name);

}  // namespace tw
