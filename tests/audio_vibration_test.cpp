// The vibration service: each request is logged, recorded with its time, sent as an
// event and handed to the backend's handler.
#include <gtest/gtest.h>

#include "platform/vibration.h"
#include "test_support.h"

using namespace tw;

TEST(Vibration, RequestsAreRecordedWithTheirTimeAndReachEventsLogAndHandler) {
    twtest::TestEngine e;
    auto* v = e->module<Vibration>();
    ASSERT_NE(v, nullptr);
    e->events().setRecording(true);
    std::vector<int> handled;
    v->setHandler([&](int ms) { handled.push_back(ms); });
    std::vector<std::string> lines;
    e->log().addListener([&](LogLevel, std::string_view line) { lines.emplace_back(line); });

    e.frames(15);
    vibrate(*e, 70);
    e.frames(15);
    vibrate(*e, 25);
    vibrate(*e, -5);  // a negative length is no length

    ASSERT_EQ(v->requests().size(), 3u);
    EXPECT_EQ(v->requests()[0].milliseconds, 70);
    EXPECT_NEAR(v->requests()[0].time, 0.5, 1e-6);
    EXPECT_EQ(v->requests()[0].frame, 15u);
    EXPECT_NEAR(v->requests()[1].time, 1.0, 1e-6);
    EXPECT_EQ(v->requests()[2].milliseconds, 0);

    const auto events = e->events().ofType("vibrate");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["ms"], 70);
    EXPECT_EQ(events[0]["time"], 0.5);
    EXPECT_EQ(events[1]["ms"], 25);
    EXPECT_EQ(handled, (std::vector<int>{70, 25, 0}));
    EXPECT_EQ(lines, (std::vector<std::string>{"vibrate 70 ms", "vibrate 25 ms", "vibrate 0 ms"}));
}
