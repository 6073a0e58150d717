#pragma once
// Keyframed clips: tracks on the local pose of the animated object or its children and on
// named float properties of their components. Linear between keys; rotations are written
// as Euler degrees and slerped.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace tw {

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, ComponentFloat };

struct AnimationTrack {
    std::string path;           // "" is the animated object itself, else a child path "a/b"
    TrackProperty property = TrackProperty::LocalPosition;
    std::string component;      // registered type name, for component floats
    std::string floatProperty;  // "alpha", "enabled", ...
    // Relative tracks are applied on top of the pose the target had when first animated
    // (position added, rotation composed, scale multiplied), so one asset fits any placement.
    bool relative = false;
    std::vector<float> times;   // strictly increasing, from 0
    std::vector<Vec3> vectors;  // position and scale keys
    std::vector<Quat> rotations;
    std::vector<float> floats;

    Vec3 sampleVector(float t) const;
    Quat sampleRotation(float t) const;
    float sampleFloat(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds; the last key unless the file gives more
    std::vector<AnimationTrack> tracks;
};

// Reads one clip. `where` locates it in `file` for messages; throws AssetError
// "<file>: <where>.<field>: <what>".
AnimationClip parseAnimationClip(const nlohmann::json& j, const std::string& name, const std::string& file,
                                 const std::string& where);

}  // namespace tw
