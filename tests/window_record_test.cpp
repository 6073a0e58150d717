// A person's pointer presses, recorded as a script, replay headless in the same frames.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/script_player.h"
#include "platform/window/recorder.h"
#include "test_support.h"

using namespace tw;

namespace {

// What the game saw of the primary pointer in one frame.
struct Seen {
    std::uint64_t frame;
    bool down, up;
    Vec2 at;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << "frame " << s.frame << (s.down ? " down" : "") << (s.up ? " up" : "") << " at " << s.at.x << ","
             << s.at.y;
}

struct PersonEvent {
    int frame;
    enum { Press, Move, Release } kind;
    Vec2 at;  // window pixels, origin top left
};

TEST(Recorder, TellsTapsFromDrags) {
    InputRecorder r;
    r.press(1.0, {100, 100});
    r.move(1.05, {104, 103});
    auto tap = r.release(1.1, {104, 103});
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->kind, ScriptAction::Kind::Tap);
    EXPECT_EQ(*tap->at, Vec2(100, 100));

    r.press(2.0, {100, 100});
    r.move(2.1, {160, 100});  // wandered off, even though it came back
    auto wander = r.release(2.2, {101, 100});
    EXPECT_EQ(wander->kind, ScriptAction::Kind::Drag);

    r.press(3.0, {10, 10});
    auto held = r.release(3.5, {10, 10});
    EXPECT_EQ(held->kind, ScriptAction::Kind::Drag);  // a long press is not a tap
    EXPECT_EQ(held->from, held->to);

    EXPECT_FALSE(r.release(4.0, {0, 0}));  // no press open
}

TEST(Recorder, PrintedTimesNeverPassTheirFrame) {
    // Frame times accumulate as the clock adds them; the printed time must fall in the frame.
    const double length = 1.0 / 30.0;
    double t = 0.0;
    for (int k = 1; k <= 200000; ++k) {
        const double previous = t;
        t += length;
        ScriptAction a;
        a.time = InputRecorder::scriptTime(t);
        const double printed = std::stod(formatAction(a));
        ASSERT_LE(printed, t + 1e-6) << "frame " << k;
        ASSERT_GT(printed, previous + 1e-6) << "frame " << k;
    }
}

TEST(Recorder, ReplayPressesAndReleasesInTheRecordedFrames) {
    const std::vector<PersonEvent> session = {
        {10, PersonEvent::Press, {100, 200}},  {12, PersonEvent::Release, {102, 201}},  // tap
        {30, PersonEvent::Press, {300, 300}},  {33, PersonEvent::Move, {400, 305}},
        {37, PersonEvent::Move, {550, 318}},   {41, PersonEvent::Release, {600, 320}},  // swipe
        {60, PersonEvent::Press, {50, 50}},    {75, PersonEvent::Release, {52, 50}},    // long press
        {76, PersonEvent::Press, {640, 360}},  {76, PersonEvent::Release, {640, 360}},  // quick tap
    };
    const int frames = 90;

    // Live: the events go to the input model as the window does, and to the recorder.
    twtest::TestEngine live;
    InputRecorder recorder;
    std::string script;
    std::vector<Seen> liveSeen;
    const float h = live->screenSize().y;
    auto toInput = [h](Vec2 p) { return Vec2(p.x, h - p.y); };
    for (int k = 1; k <= frames; ++k) {
        live->input().beginFrame();
        const double now = live->time().unscaledTime() + live->time().frameLength();
        for (const auto& ev : session) {
            if (ev.frame != k) continue;
            if (ev.kind == PersonEvent::Press) {
                live->input().pointerDown(toInput(ev.at));
                recorder.press(now, ev.at);
            } else if (ev.kind == PersonEvent::Move) {
                live->input().pointerMove(toInput(ev.at));
                recorder.move(now, ev.at);
            } else {
                live->input().pointerUp(toInput(ev.at));
                if (auto a = recorder.release(now, ev.at)) script += formatAction(*a) + "\n";
            }
        }
        const Input& in = live->input();
        if (in.getMouseButtonDown(0) || in.getMouseButtonUp(0))
            liveSeen.push_back({live->time().frameCount() + 1, in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition()});
        live->frame();
    }

    // Replay: the script through the headless runner's player.
    twtest::TestEngine replay;
    ScriptPlayer player(*replay, parseScript(script, "recorded.txt"));
    std::vector<Seen> replaySeen;
    for (int k = 1; k <= frames; ++k) {
        replay->input().beginFrame();
        ASSERT_TRUE(player.feed());
        const Input& in = replay->input();
        if (in.getMouseButtonDown(0) || in.getMouseButtonUp(0))
            replaySeen.push_back({replay->time().frameCount() + 1, in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition()});
        replay->frame();
    }
    SCOPED_TRACE(script);

    // Presses land in the same frames at the same places; a drag lets go in its own frame
    // and place; a replayed tap lets go one frame after its press.
    auto presses = [](const std::vector<Seen>& s) {
        std::vector<Seen> out;
        for (const auto& x : s)
            if (x.down) out.push_back({x.frame, true, false, x.at});
        return out;
    };
    EXPECT_EQ(presses(replaySeen), presses(liveSeen));
    auto releaseFrame = [](const std::vector<Seen>& s, std::uint64_t after) -> std::uint64_t {
        for (const auto& x : s)
            if (x.up && x.frame >= after) return x.frame;
        return 0;
    };
    EXPECT_EQ(releaseFrame(replaySeen, 30), 41u);  // swipe
    EXPECT_EQ(releaseFrame(replaySeen, 60), 75u);  // long press
    EXPECT_EQ(releaseFrame(replaySeen, 10), 11u);  // tap: the frame after its press
    for (const auto& x : replaySeen) {
        if (x.frame == 41) {
            EXPECT_EQ(x.at, toInput({600, 320}));
        }
    }
}

}  // namespace
