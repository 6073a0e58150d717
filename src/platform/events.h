#pragma once
// Game events for `--events`: one JSON object per event, with frame and game time.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Time;

class Events {
public:
    using Sink = std::function<void(const nlohmann::json&)>;
    explicit Events(const Time& time) : time_(time) {}

    // Records an event of `type` with extra fields. The fields are built by the caller, so a
    // caller in a frame that must not allocate tests active() first; emit(type) alone makes
    // nothing when nobody listens.
    void emit(std::string_view type, nlohmann::json fields);
    void emit(std::string_view type);
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // Sees the type and fields of every event, as the runner does to tell when a level is
    // decided; a watcher makes emit active like a sink.
    using Watcher = std::function<void(const std::string& type, const nlohmann::json& fields)>;
    void addWatcher(Watcher w) { watchers_.push_back(std::move(w)); }
    // Keeps every event in memory too (tests read them back).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<nlohmann::json>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    // Recorded events of one type.
    std::vector<nlohmann::json> ofType(const std::string& type) const;
    bool active() const { return sink_ || recording_ || !watchers_.empty(); }

private:
    const Time& time_;
    Sink sink_;
    std::vector<Watcher> watchers_;
    bool recording_ = false;
    std::vector<nlohmann::json> recorded_;
};

}  // namespace tw
