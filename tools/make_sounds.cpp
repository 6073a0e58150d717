// make_sounds: synthesizes the game's sounds and writes them as WAV files
// (mono, 22.05 kHz, 16-bit) to assets/sounds/, or to the folder given as argument.
//
//   tap    a short pop for the tap on the ball
//   click  a button click
//   thump  a punch pad firing
//   pad_fire  a punch pad throwing the ball: a kick under a rising whoosh
//   catapult  a catapult's arm: a wooden creak, then a swish
//   box    a pass-once box closing: two wooden knocks
//   tick   one star counted on the win screen: a short bright ding
//   platform  a platform reversing: a short motor whirr that glides up
//   flip   a flip bridge turning over: a swish ending in a wooden clack
//   boost  a speed strip's kick: a bright rising zip
//   zone_on / zone_off  a gate showing / hiding the hidden pieces: a sparkle up / down
//   win    a rising jingle for a won level
//   fail   a falling "wah-wah" for a lost level
//   music  16 s of cheerful music that loops without a seam
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Deterministic noise so every run writes the same bytes.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    }
};

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::size_t samples(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// Adds `tone(t)` to `out` from `start` for `length` seconds with a short attack and an
// exponential decay; with `wrap` the part past the end comes back at the beginning.
template <class Tone>
void addNote(Buffer& out, double start, double length, double gain, double decay, Tone tone, bool wrap = false) {
    const std::size_t s0 = samples(start);
    const std::size_t n = samples(length);
    const double attack = 0.005;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = std::exp(-t * decay) * std::min(1.0, t / attack);
        // Fade the last 10 ms so no note ends with a click.
        const double left = length - t;
        if (left < 0.01) env *= left / 0.01;
        std::size_t at = s0 + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        out[at] += gain * env * tone(t);
    }
}

void normalize(Buffer& b, double peak) {
    double m = 0.0;
    for (double v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0)
        for (double& v : b) v *= peak / m;
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) {
        const char c[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
        f.write(c, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const char c[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
        f.write(c, 2);
    };
    const auto dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (double v : b) {
        const double c = std::clamp(v, -1.0, 1.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
    }
    return static_cast<bool>(f);
}

Buffer makeTap() {
    Buffer b(samples(0.09));
    Noise noise;
    // A bubble pop: a sine whose pitch falls fast, with a tiny click of noise on top.
    addNote(b, 0.0, 0.09, 1.0, 45.0, [](double t) {
        const double phase = 2 * kPi * (320.0 * t + 600.0 * (1.0 - std::exp(-t * 60.0)) / 60.0);
        return std::sin(phase);
    });
    addNote(b, 0.0, 0.008, 0.3, 400.0, [&](double) { return noise.next(); });
    normalize(b, 0.8);
    return b;
}

Buffer makeClick() {
    Buffer b(samples(0.045));
    Noise noise;
    addNote(b, 0.0, 0.045, 1.0, 120.0, [](double t) { return std::sin(2 * kPi * 1800.0 * t); });
    addNote(b, 0.0, 0.004, 0.5, 800.0, [&](double) { return noise.next(); });
    normalize(b, 0.7);
    return b;
}

Buffer makeThump() {
    Buffer b(samples(0.28));
    Noise noise;
    // A low kick: 130 Hz falling towards 45 Hz, with a soft noise attack.
    addNote(b, 0.0, 0.28, 1.0, 14.0, [](double t) {
        const double phase = 2 * kPi * (45.0 * t + 85.0 * (1.0 - std::exp(-t * 25.0)) / 25.0);
        return std::sin(phase);
    });
    double lp = 0.0;
    addNote(b, 0.0, 0.03, 0.35, 90.0, [&](double) {
        lp += 0.2 * (noise.next() - lp);
        return lp;
    });
    normalize(b, 0.85);
    return b;
}

// Noise swept through a one-pole band from `from` to `to` Hz over `length` seconds.
template <class Env>
void addWhoosh(Buffer& b, double start, double length, double gain, double from, double to, Env env) {
    Noise noise;
    double lp = 0.0, lp2 = 0.0;
    const std::size_t s0 = samples(start), n = samples(length);
    for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / length;
        const double hz = from + (to - from) * u;
        const double k = std::min(1.0, 2 * kPi * hz / kRate);
        lp += k * (noise.next() - lp);
        lp2 += k * 0.5 * (lp - lp2);
        b[s0 + i] += gain * env(u) * (lp - lp2);
    }
}

Buffer makePadFire() {
    Buffer b(samples(0.32));
    addNote(b, 0.0, 0.2, 0.8, 20.0, [](double t) {
        return std::sin(2 * kPi * (60.0 * t + 110.0 * (1.0 - std::exp(-t * 30.0)) / 30.0));
    });
    addWhoosh(b, 0.0, 0.32, 1.6, 400.0, 3200.0, [](double u) { return std::sin(kPi * u) * (1.0 - u); });
    normalize(b, 0.8);
    return b;
}

Buffer makeCatapult() {
    Buffer b(samples(0.55));
    // The creak: a rough low tone whose pitch wobbles, then the arm's swish.
    addNote(b, 0.0, 0.18, 0.5, 8.0, [](double t) {
        const double f = 95.0 + 25.0 * std::sin(2 * kPi * 23.0 * t);
        double s = 0.0;
        for (int k = 1; k <= 6; ++k) s += std::sin(2 * kPi * f * k * t) / k;
        return s * (0.6 + 0.4 * std::sin(2 * kPi * 37.0 * t));
    });
    addWhoosh(b, 0.12, 0.43, 2.0, 300.0, 1800.0, [](double u) { return std::pow(std::sin(kPi * u), 2.0); });
    normalize(b, 0.75);
    return b;
}

Buffer makeBox() {
    Buffer b(samples(0.3));
    // A knock: a short woody tone with a click of noise, twice, the second softer.
    for (int i = 0; i < 2; ++i) {
        const double at = i * 0.09, g = i == 0 ? 1.0 : 0.55;
        addNote(b, at, 0.16, g, 32.0, [](double t) { return std::sin(2 * kPi * 210.0 * t) + 0.5 * std::sin(2 * kPi * 530.0 * t); });
        addWhoosh(b, at, 0.03, g * 0.8, 2500.0, 1200.0, [](double u) { return 1.0 - u; });
    }
    normalize(b, 0.75);
    return b;
}

// A bright plucked tone: a sine with two soft overtones.
double bell(double hz, double t) {
    return std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * 2 * hz * t) * std::exp(-t * 6.0) +
           0.12 * std::sin(2 * kPi * 3 * hz * t) * std::exp(-t * 10.0);
}

Buffer makePlatform() {
    Buffer b(samples(0.42));
    // A small motor: a buzzy tone gliding up, with a soft mechanical tick at the start.
    addNote(b, 0.0, 0.42, 0.7, 5.0, [](double t) {
        const double f = 70.0 + 90.0 * t;
        const double phase = 2 * kPi * (70.0 * t + 45.0 * t * t);
        double s = 0.0;
        for (int k = 1; k <= 7; k += 2) s += std::sin(phase * k) / k;  // a soft square
        return s * (0.75 + 0.25 * std::sin(2 * kPi * f * 0.25 * t));
    });
    addWhoosh(b, 0.0, 0.42, 0.5, 600.0, 1400.0, [](double u) { return std::sin(kPi * u); });
    addNote(b, 0.0, 0.03, 0.5, 150.0, [](double t) { return std::sin(2 * kPi * 900.0 * t); });
    normalize(b, 0.6);
    return b;
}

Buffer makeFlip() {
    Buffer b(samples(0.5));
    // The plank swings over (a falling swish), then lands with a clack.
    addWhoosh(b, 0.0, 0.32, 1.8, 2200.0, 500.0, [](double u) { return std::sin(kPi * u); });
    addNote(b, 0.3, 0.2, 1.0, 40.0, [](double t) { return std::sin(2 * kPi * 260.0 * t) + 0.6 * std::sin(2 * kPi * 710.0 * t); });
    addWhoosh(b, 0.3, 0.025, 0.9, 3000.0, 1500.0, [](double u) { return 1.0 - u; });
    normalize(b, 0.7);
    return b;
}

Buffer makeBoost() {
    Buffer b(samples(0.38));
    // A zip: a tone sweeping up two octaves under rising noise.
    addNote(b, 0.0, 0.38, 0.6, 4.0, [](double t) {
        const double phase = 2 * kPi * (330.0 * t + 1700.0 * t * t);
        return std::sin(phase) + 0.3 * std::sin(2 * phase);
    });
    addWhoosh(b, 0.0, 0.38, 1.2, 800.0, 5000.0, [](double u) { return u * (1.0 - u) * 4.0; });
    normalize(b, 0.65);
    return b;
}

// Five quick bell notes, up or down a pentatonic run.
Buffer makeSparkle(bool up) {
    Buffer b(samples(0.7));
    const int run[5] = {79, 81, 84, 86, 91};
    for (int i = 0; i < 5; ++i) {
        const double hz = noteHz(run[up ? i : 4 - i]);
        addNote(b, i * 0.06, 0.4, 0.5, 9.0, [hz](double t) { return bell(hz, t); });
    }
    normalize(b, 0.55);
    return b;
}
Buffer makeZoneOn() { return makeSparkle(true); }
Buffer makeZoneOff() { return makeSparkle(false); }

Buffer makeTick() {
    Buffer b(samples(0.22));
    const double hz = noteHz(88);  // E7
    addNote(b, 0.0, 0.22, 1.0, 16.0, [hz](double t) { return bell(hz, t); });
    normalize(b, 0.6);
    return b;
}

Buffer makeWin() {
    Buffer b(samples(1.6));
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const double hz = noteHz(notes[i]);
        addNote(b, i * 0.11, 0.5, 0.6, 5.0, [hz](double t) { return bell(hz, t); });
    }
    // The closing chord rings out.
    for (int m : {72, 76, 79, 84}) {
        const double hz = noteHz(m);
        addNote(b, 0.5, 1.1, 0.35, 2.5, [hz](double t) { return bell(hz, t); });
    }
    normalize(b, 0.8);
    return b;
}

Buffer makeFail() {
    Buffer b(samples(1.25));
    const int notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4, the last one held and wobbling
    for (int i = 0; i < 4; ++i) {
        const double hz = noteHz(notes[i]);
        const double len = i == 3 ? 0.65 : 0.22;
        const double wobble = i == 3 ? 1.0 : 0.0;
        addNote(b, i * 0.2, len, 0.6, i == 3 ? 2.5 : 4.0, [hz, wobble](double t) {
            const double f = hz * (1.0 + wobble * 0.015 * std::sin(2 * kPi * 6.0 * t));
            double s = 0.0;
            for (int k = 1; k <= 5; ++k) s += std::sin(2 * kPi * f * k * t) / k;  // soft sawtooth
            return s * 0.6;
        });
    }
    normalize(b, 0.7);
    return b;
}

Buffer makeMusic() {
    // 120 beats a minute: 8 bars of 4/4 are exactly 16 s. Everything is placed on the
    // loop's grid and tails wrap around, so the end runs into the start without a seam.
    constexpr double beat = 0.5;
    Buffer b(samples(32 * beat));
    Noise noise;
    // C  G  Am  F, twice; chord roots and triads as MIDI notes.
    const int roots[4] = {48, 43, 45, 41};
    const int triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    // Melody, one eighth note per entry, 0 = rest; the second half answers the first.
    const int melody[64] = {
        72, 0, 76, 79, 76, 0, 74, 72,  74, 0, 71, 74, 79, 0, 77, 74,
        76, 0, 72, 76, 81, 0, 79, 76,  77, 76, 74, 72, 74, 0, 0, 0,
        72, 0, 76, 79, 84, 0, 81, 79,  79, 0, 74, 77, 79, 0, 74, 71,
        72, 0, 76, 81, 79, 0, 76, 72,  77, 0, 74, 72, 72, 0, 0, 0,
    };

    for (int bar = 0; bar < 8; ++bar) {
        const int chord = bar % 4;
        const double t0 = bar * 4 * beat;
        // Bass: root on every beat, octave up on the off-beat.
        for (int q = 0; q < 4; ++q) {
            const double hzRoot = noteHz(roots[chord]);
            addNote(b, t0 + q * beat, 0.3, 0.5, 6.0, [hzRoot](double t) {
                return std::sin(2 * kPi * hzRoot * t) + 0.3 * std::sin(4 * kPi * hzRoot * t);
            }, true);
            const double hzUp = noteHz(roots[chord] + 12);
            addNote(b, t0 + q * beat + beat / 2, 0.2, 0.25, 8.0,
                    [hzUp](double t) { return std::sin(2 * kPi * hzUp * t); }, true);
        }
        // Soft chord stabs on beats 2 and 4.
        for (int q : {1, 3})
            for (int m : triads[chord]) {
                const double hz = noteHz(m);
                addNote(b, t0 + q * beat, 0.35, 0.12, 5.0, [hz](double t) { return bell(hz, t); }, true);
            }
        // Drums: kick on 1 and 3, a noise hat on every off-beat.
        for (int q : {0, 2})
            addNote(b, t0 + q * beat, 0.2, 0.55, 18.0, [](double t) {
                return std::sin(2 * kPi * (50.0 * t + 70.0 * (1.0 - std::exp(-t * 30.0)) / 30.0));
            }, true);
        for (int q = 0; q < 4; ++q) {
            double hp = 0.0, prev = 0.0;
            addNote(b, t0 + q * beat + beat / 2, 0.05, 0.12, 60.0, [&](double) {
                const double x = noise.next();
                hp = 0.7 * (hp + x - prev);
                prev = x;
                return hp;
            }, true);
        }
    }
    for (int i = 0; i < 64; ++i) {
        if (!melody[i]) continue;
        const double hz = noteHz(melody[i]);
        addNote(b, i * beat / 2, 0.45, 0.3, 4.0, [hz](double t) {
            const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.0 * t);
            return bell(hz * vib, t);
        }, true);
    }
    normalize(b, 0.7);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::string(TAPWORKS_ASSET_DIR) + "/sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Sound {
        const char* name;
        Buffer (*make)();
    };
    const Sound sounds[] = {{"tap", makeTap},   {"click", makeClick}, {"thump", makeThump},
                            {"win", makeWin},   {"fail", makeFail},   {"music", makeMusic},
                            {"pad_fire", makePadFire}, {"catapult", makeCatapult}, {"box", makeBox}, {"tick", makeTick},
                            {"platform", makePlatform}, {"flip", makeFlip}, {"boost", makeBoost},
                            {"zone_on", makeZoneOn}, {"zone_off", makeZoneOff}};
    for (const Sound& s : sounds) {
        const Buffer b = s.make();
        const auto path = dir / (std::string(s.name) + ".wav");
        if (!writeWav(path, b)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s, %zu bytes\n", path.string().c_str(), static_cast<double>(b.size()) / kRate,
                    44 + b.size() * 2);
    }
    return 0;
}
