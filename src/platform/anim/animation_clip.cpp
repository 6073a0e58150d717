/*
 * Turns the JSON of one clip into tracks of key times and values, and samples those tracks at a
 * given time. The parser does all the checking: it throws on the first bad field, so a clip that
 * comes back has at least one key per track, rising times and one value per time. The three
 * samplers lean on that and check nothing themselves. They share one search that turns a time into
 * a key index and a blend factor, then read the value list that fits the track's property.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/assets.h"
#include "platform/json_checks.h"

namespace tw {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw AssetError(file + ": " + where + ": " + what);
}

// Index of the key segment that holds t, and the blend factor inside it.
std::pair<std::size_t, float> segment(const std::vector<float>& times, float t) {
    // Both ends clamp: before the first key the first value holds, from the last key on the last
    // one does. They return factor 0, which tells the samplers to take key i alone and not touch i
    // + 1. Keys at 0, 1 and 3 with t = 5 give {2, 0}.
    if (times.size() < 2 || t <= times.front()) return {0, 0.f};
    if (t >= times.back()) return {times.size() - 1, 0.f};
    // Finds the first key later than t, so the one before it starts the segment, and a t exactly
    // on a key gets factor 0. With keys at 0, 1 and 3, t = 2 finds index 2, so i = 1 and the
    // factor is (2 - 1) / (3 - 1) = 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t i = static_cast<std::size_t>(it - times.begin()) - 1;
    return {i, (t - times[i]) / (times[i + 1] - times[i])};
}

void checkKeys(const Json& obj, const std::set<std::string>& allowed, const std::string& file,
               const std::string& where) {
    if (!obj.is_object()) fail(file, where, "expected an object");
    for (const auto& [k, v] : obj.items())
        if (!allowed.count(k)) fail(file, where, "unknown field '" + k + "'");
}

}  // namespace

Vec3 AnimationTrack::sampleVector(float t) const {
    const auto [i, f] = segment(times, t);
    // Needed for range as well as speed: at the last key there is no vectors[i + 1] to read.
    if (f == 0.f) return vectors[i];
    return vectors[i] + (vectors[i + 1] - vectors[i]) * f;
}

Quat AnimationTrack::sampleRotation(float t) const {
    const auto [i, f] = segment(times, t);
    if (f == 0.f) return rotations[i];
    // Slerp takes the shorter way round, so two keys 270 degrees apart turn 90 degrees the other
    // way. A longer turn needs keys in between.
    return glm::normalize(glm::slerp(rotations[i], rotations[i + 1], f));
}

float AnimationTrack::sampleFloat(float t) const {
    const auto [i, f] = segment(times, t);
    if (f == 0.f) return floats[i];
    return floats[i] + (floats[i + 1] - floats[i]) * f;
}

AnimationClip parseAnimationClip(const Json& j, const std::string& name, const std::string& file,
                                 const std::string& where) {
    checkKeys(j, {"length", "tracks"}, file, where);
    AnimationClip clip;
    clip.name = name;
    if (!j.contains("tracks") || !j["tracks"].is_array()) fail(file, where + ".tracks", "expected a list of tracks");

    // Latest key time over all tracks, which becomes the default length and the lower bound for a
    // given one.
    float lastKey = 0.f;
    for (std::size_t ti = 0; ti < j["tracks"].size(); ++ti) {
        const Json& tj = j["tracks"][ti];
        const std::string tw = where + ".tracks[" + std::to_string(ti) + "]";
        checkKeys(tj, {"path", "property", "component", "relative", "keys"}, file, tw);
        AnimationTrack track;
        if (tj.contains("path")) {
            if (!tj["path"].is_string()) fail(file, tw + ".path", "expected a child path (text)");
            track.path = tj["path"].get<std::string>();
        }
        if (!tj.contains("property") || !tj["property"].is_string())
            fail(file, tw + ".property", "expected a property name (text)");
        const std::string prop = tj["property"].get<std::string>();
        // The presence of "component" decides how "property" is read. With it, any non-empty name
        // is taken as a float of that component, even "localPosition"; whether the component knows
        // the name only shows when the clip plays.
        if (tj.contains("component")) {
            if (!tj["component"].is_string() || tj["component"].get<std::string>().empty())
                fail(file, tw + ".component", "expected a component type name");
            track.property = TrackProperty::ComponentFloat;
            track.component = tj["component"].get<std::string>();
            if (prop.empty()) fail(file, tw + ".property", "empty property name");
            track.floatProperty = prop;
        } else if (prop == "localPosition") {
            track.property = TrackProperty::LocalPosition;
        } else if (prop == "localRotation") {
            track.property = TrackProperty::LocalRotation;
        } else if (prop == "localScale") {
            track.property = TrackProperty::LocalScale;
        } else {
            fail(file, tw + ".property",
                 "unknown property '" + prop +
                     "' (localPosition, localRotation, localScale, or a component float with \"component\")");
        }
        if (tj.contains("relative")) {
            if (!tj["relative"].is_boolean()) fail(file, tw + ".relative", "expected true or false");
            track.relative = tj["relative"].get<bool>();
            // Can only be tested once the property kind is settled above.
            if (track.relative && track.property == TrackProperty::ComponentFloat)
                fail(file, tw + ".relative", "component floats cannot be relative");
        }

        if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
            fail(file, tw + ".keys", "expected a non-empty list of [time, value] keys");
        const bool isFloat = track.property == TrackProperty::ComponentFloat;
        for (std::size_t ki = 0; ki < tj["keys"].size(); ++ki) {
            const Json& k = tj["keys"][ki];
            const std::string kw = tw + ".keys[" + std::to_string(ki) + "]";
            if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                fail(file, kw, "expected [time, value], got " + brief(k));
            float t = 0.f;
            if (!jsonFloat(k[0], t) || t < 0.f) fail(file, kw, "time must be a number of seconds, 0 or more");
            // Strictly rising times keep the binary search valid and the divisor in segment()
            // above zero; two equal times would divide by zero.
            if (!track.times.empty() && t <= track.times.back())
                fail(file, kw, "key times must increase (" + std::to_string(t) + " after " +
                                   std::to_string(track.times.back()) + ")");
            track.times.push_back(t);
            const Json& v = k[1];
            if (isFloat) {
                float f = 0.f;
                if (!jsonFloat(v, f)) fail(file, kw, "expected a finite number value, got " + brief(v));
                track.floats.push_back(f);
            } else {
                if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                    fail(file, kw, "expected a value of 3 numbers [x, y, z], got " + brief(v));
                Vec3 vec(0.f);
                if (!jsonFloat(v[0], vec.x) || !jsonFloat(v[1], vec.y) || !jsonFloat(v[2], vec.z))
                    fail(file, kw, "value is not finite");
                // Converted once at load, so blending works on quaternions and not on the Euler
                // angles as written.
                if (track.property == TrackProperty::LocalRotation)
                    track.rotations.push_back(eulerDegrees(vec));
                else
                    track.vectors.push_back(vec);
            }
        }
        lastKey = std::max(lastKey, track.times.back());
        clip.tracks.push_back(std::move(track));
    }

    clip.length = lastKey;
    if (j.contains("length")) {
        float length = 0.f;
        if (!jsonFloat(j["length"], length) || length < 0.f)
            fail(file, where + ".length", "expected a length in seconds, 0 or more");
        // A longer length is fine and holds the last values: keys ending at 0.8 with length 1 rest
        // for 0.2 s before a loop restarts. A shorter one would cut keys off, so it is refused.
        if (length < lastKey)
            fail(file, where + ".length", "shorter than the last key (" + std::to_string(lastKey) + " s)");
        clip.length = length;
    }
    return clip;
}

}  // namespace tw
