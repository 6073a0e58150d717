#pragma once
// A time threshold of a level, and the level-time text used on the win screen.
#include <cstdint>
#include <string>

#include "platform/registry.h"

struct AwardsTime {
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t mSec = 0;  // tenths of a second

    // Total in tenths of a second.
    std::int32_t getTotalTime() const { return minutes * 600 + seconds * 10 + mSec; }
};

// minutes:seconds:tenths, plain decimal without leading zeros (75.5 s → "1:15:5").
inline std::string levelTimeText(int minutes, int seconds, int tenths) {
    return std::to_string(minutes) + ":" + std::to_string(seconds) + ":" + std::to_string(tenths);
}
// The same text for a time in tenths (4325 → "7:12:5").
inline std::string levelTimeText(int tenthsTotal) {
    return levelTimeText(tenthsTotal / 600, (tenthsTotal % 600) / 10, (tenthsTotal % 600) % 10);
}

// Written in scenes as {"minutes": 1, "seconds": 30, "mSec": 0}; absent parts are 0.
template <>
struct tw::FieldCodec<AwardsTime> {
    static const char* typeName() { return "awards time"; }
    static void load(AwardsTime& v, const Json& j, LoadContext&) {
        if (!j.is_object()) throw FieldError("expected {\"minutes\", \"seconds\", \"mSec\"}, got " + brief(j));
        v = AwardsTime{};  // a threshold is written whole; absent parts are 0
        for (const auto& [k, x] : j.items()) {
            std::int32_t n = 0;
            if (!tw::jsonInt(x, n) || n < 0)
                throw FieldError("'" + k + "' must be an integer from 0 to 2147483647, got " + brief(x));
            if (k == "minutes") v.minutes = n;
            else if (k == "seconds") v.seconds = n;
            else if (k == "mSec") v.mSec = n;
            else throw FieldError("unknown key '" + k + "' (minutes, seconds, mSec)");
        }
        // The total is counted in tenths of a second and must fit the same 32 bits.
        const long long total = 600LL * v.minutes + 10LL * v.seconds + v.mSec;
        if (total > 2147483647LL) throw FieldError("the time adds up to more than 2147483647 tenths");
    }
    static void copy(const AwardsTime& s, AwardsTime& d, const CloneMap&) { d = s; }
};
