/*
 * Hands each game event to the watchers first, with its bare type and fields, then to the sink and
 * the in-memory record as one JSON object stamped with frame and time.
 */
#include "platform/events.h"

#include <cmath>

#include "platform/time.h"

namespace tw {

void Events::emit(std::string_view type) {
    if (active()) emit(type, nlohmann::json::object());
}

void Events::emit(std::string_view typeName, nlohmann::json fields) {
    if (!active()) return;
    const std::string type(typeName);
    for (const auto& w : watchers_) w(type, fields);
    if (!sink_ && !recording_) return;
    // Time is rounded to milliseconds: 1.23456 becomes 1.235.
    nlohmann::json e = {{"event", type}, {"frame", time_.frameCount()},
                        {"time", std::round(time_.time() * 1000.0) / 1000.0}};
    // Copied in last, so a field named "time" replaces the stamp.
    for (auto& [k, v] : fields.items()) e[k] = v;
    if (sink_) sink_(e);
    if (recording_) recorded_.push_back(std::move(e));
}

std::vector<nlohmann::json> Events::ofType(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : recorded_)
        if (e.value("event", "") == type) out.push_back(e);
    return out;
}

}  // namespace tw
