// Audio sources, listener and mixer: play state over game frames, looping, muting,
// what the mixer outputs, bad sound files, and the shipped sounds.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "test_support.h"

using namespace tw;

namespace {

// A mono 16-bit WAV of a 440 Hz sine at half scale.
std::string sineWav(double seconds, int rate = 22050) {
    // The frame count is truncated: 0.25 s at 22050 Hz is 5512.5, so 5512 frames. Zero seconds
    // gives a well-formed header with no samples, which the bad-file test uses.
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::string s;
    // Bytes are pushed low end first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    s += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then two bytes per sample.
    u32(36 + n * 2);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of two bytes per frame.
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    s += "data";
    u32(n * 2);
    // The value goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined. The amplitude of 16000 out of 32768 reads back as about 0.49.
    for (std::uint32_t i = 0; i < n; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265 * 440.0 * i / rate))));
    return s;
}

// A WAV file of `frames` frames of integer PCM, each sample from `sample(frame, channel)`,
// with `extra` chunks (id and body) before "fmt ".
std::string pcmWav(int channels, int bits, int rate, std::uint32_t frames, const std::function<int(std::uint32_t, int)>& sample,
                   const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::string body;
    // Writes the low `bytes` bytes of v, low end first, so callers may pass a sample as a raw bit
    // pattern such as 0x8000.
    auto put = [&](std::string& to, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    for (const auto& [id, data] : extra) {
        body += id;
        put(body, static_cast<std::uint32_t>(data.size()), 4);
        body += data;
        // RIFF chunks start on even offsets. The pad byte is not counted in the chunk's size: a
        // 3-byte body is stored as size 3 followed by 4 bytes.
        if (data.size() % 2) body.push_back('\0');
    }
    // Bytes in one frame across all channels, such as 4 for 16-bit stereo; the byte rate and the
    // data size are multiples of it.
    const auto block = static_cast<std::uint32_t>(channels * bits / 8);
    body += "fmt ";
    put(body, 16, 4);
    put(body, 1, 2);
    put(body, static_cast<std::uint32_t>(channels), 2);
    put(body, static_cast<std::uint32_t>(rate), 4);
    put(body, static_cast<std::uint32_t>(rate) * block, 4);
    put(body, block, 2);
    put(body, static_cast<std::uint32_t>(bits), 2);
    body += "data";
    put(body, frames * block, 4);
    // Samples are interleaved: all channels of one frame come before the next frame.
    for (std::uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) put(body, static_cast<std::uint32_t>(sample(f, c)), bits / 8);
    std::string s = "RIFF";
    // The extra 4 covers the "WAVE" tag, which is added after this size.
    put(s, static_cast<std::uint32_t>(body.size() + 4), 4);
    return s + "WAVE" + body;
}

// Largest absolute sample, and 0 for an empty block, so a result of 0 means silence only if the
// block has samples.
float peak(const std::vector<float>& b) {
    float m = 0.f;
    for (float v : b) m = std::max(m, std::fabs(v));
    return m;
}

// Fixture with a listener in the world and one known sound on disk. The pointers refer to things
// the engine owns and are valid only while `e` lives.
struct AudioTest : ::testing::Test {
    twtest::TestEngine e;
    Mixer* mixer = nullptr;
    SceneObject* camera = nullptr;
    AudioListener* listener = nullptr;

    void SetUp() override {
        // Written before any test calls source(), which sets this clip by name.
        e.dir.write("sounds/beep.wav", sineWav(0.25));  // 5512 samples at 22.05 kHz
        mixer = e->module<Mixer>();
        ASSERT_NE(mixer, nullptr);
        camera = &e->world().createObject("Main Camera", 0);
        listener = &camera->addComponent<AudioListener>();
    }
    // Gives an active source holding the beep but not playing, so each test decides when sound
    // starts.
    AudioSource& source(bool loop = false) {
        SceneObject& o = e->world().createObject("speaker", 0);
        o.setActive(false);  // set up before it wakes
        auto& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = loop;
        s.setClip("beep");
        o.setActive(true);
        return s;
    }
    std::vector<float> mixed(int frames = 1024) {
        // Prefilled with 7, which no expected output comes near, so a mixer that left the block
        // untouched would not pass for silence. Two floats per frame, left then right.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 7.f);
        mixer->mix(out.data(), frames);
        return out;
    }
};

// A file at another rate is drawn out to the mixer's by straight lines between its
// samples, left and right alike, one output frame per 1/44100 s and nothing lost at the end.
TEST_F(AudioTest, ClipsAreResampledLinearlyToTheMixersRate) {
    // 22050 and 11025 divide 44100 evenly, 16000 does not, and 44100 needs no resampling at all.
    for (int rate : {22050, 11025, 16000, 44100}) {
        const std::string name = "rate" + std::to_string(rate);
        e.dir.write("sounds/" + name + ".wav", sineWav(0.05, rate));
        const auto clip = mixer->clip(name);
        ASSERT_NE(clip, nullptr) << rate;
        // Must truncate just as sineWav does: 0.05 s at 11025 Hz gives 551 samples, not 551.25.
        const auto n = static_cast<std::size_t>(0.05 * rate);
        std::vector<double> in(n);
        // Rebuilds the samples as the file holds them, rounding to 16 bits included, so the
        // tolerance below only has to cover the resampling.
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265 * 440.0 * static_cast<double>(i) / rate)) / 32768.0;
        ASSERT_EQ(clip->frames(), static_cast<std::size_t>(std::llround(n * 44100.0 / rate))) << rate;
        const std::vector<float> samples = clip->samples();
        for (std::size_t o = 0; o < clip->frames(); ++o) {
            // Where the output frame falls among the input samples. At 22050 Hz, frame 3 lies at
            // 1.5, halfway between samples 1 and 2.
            const double pos = static_cast<double>(o) * rate / 44100.0;
            // Frames past the last input sample hold its value: with 1102 samples, output frame
            // 2203 lies at 1101.5 and both indices become 1101.
            const std::size_t a = std::min(static_cast<std::size_t>(pos), n - 1), b = std::min(a + 1, n - 1);
            const double want = in[a] + (in[b] - in[a]) * (pos - static_cast<double>(a));
            ASSERT_NEAR(samples[o * 2], want, 1e-5) << rate << " Hz, frame " << o;
            ASSERT_EQ(samples[o * 2], samples[o * 2 + 1]) << rate << " Hz, frame " << o;
        }
    }
}

// The shipped files and others of plain 16-bit PCM are read without SDL, to the same bits;
// other kinds still go through SDL.
TEST_F(AudioTest, PlainPcmFilesReadDirectlyToTheSamplesSdlGives) {
    // Compares the bits rather than the values, which is stricter than ==: 0.0 and -0.0 would
    // count as different.
    auto same = [](const AudioClip& a, const AudioClip& b) {
        const std::vector<float> x = a.samples(), y = b.samples();
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
    };
    // SDL reads from the path and the direct reader from memory, so `bytes` must be exactly what
    // the file holds. A failed ASSERT leaves only this lambda, and the remaining files are still
    // checked.
    auto bothWays = [&](const std::string& file, const std::string& bytes) {
        std::string error;
        const auto bySdl = loadWavWithSdl(file, "x", error);
        ASSERT_NE(bySdl, nullptr) << file << ": " << error;
        const auto direct = readPlainWav(bytes, "x");
        ASSERT_NE(direct, nullptr) << file;
        EXPECT_TRUE(same(*direct, *bySdl)) << file;
    };
    int shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::defaultAssetDirectory() + "/sounds")) {
        ++shipped;
        std::string bytes(std::filesystem::file_size(entry.path()), '\0');
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        bothWays(entry.path().string(), bytes);
    }
    // Without this the test would pass on an empty sounds directory, having compared nothing.
    EXPECT_GT(shipped, 5);
    // The mask keeps the 16-bit two's complement pattern of negative values. Adding the channel
    // number shifts the phase, so swapped or merged stereo channels would show.
    auto wave = [](std::uint32_t f, int c) { return static_cast<int>(30000 * std::sin(0.05 * f + c)) & 0xffff; };
    // The extremes case alternates 32767 and -32768, the ends of the 16-bit range. The list chunk
    // has a 3-byte body, so the reader must step over its pad byte to find the format.
    const std::pair<const char*, std::string> taken[] = {
        {"mono_22050", pcmWav(1, 16, 22050, 1001, wave)},
        {"stereo_44100", pcmWav(2, 16, 44100, 700, wave)},
        {"stereo_16000", pcmWav(2, 16, 16000, 333, wave)},
        {"mono_11025_extremes", pcmWav(1, 16, 11025, 4, [](std::uint32_t f, int) { return f % 2 ? 0x8000 : 0x7fff; })},
        {"with_a_list_chunk", pcmWav(1, 16, 22050, 50, wave, {{"LIST", "odd"}})},
    };
    for (const auto& [name, bytes] : taken) {
        e.dir.write(std::string("sounds/") + name + ".wav", bytes);
        bothWays((e.dir.path() / "sounds" / (std::string(name) + ".wav")).string(), bytes);
    }
    // 8-bit samples: SDL's; so is a file whose sizes do not add up.
    const std::string eight = pcmWav(1, 8, 22050, 100, [](std::uint32_t f, int) { return static_cast<int>(f); });
    std::string cut = pcmWav(1, 16, 22050, 100, wave);
    // The header still promises 200 data bytes while only 190 are left.
    cut.resize(cut.size() - 10);
    for (const std::string& bytes : {eight, cut}) EXPECT_EQ(readPlainWav(bytes, "x"), nullptr);
    e.dir.write("sounds/eight.wav", eight);
    ASSERT_NE(mixer->clip("eight"), nullptr);
    // 100 frames at 22050 Hz become 200 at the mixer's rate, which shows the clip was loaded
    // although the direct reader declines 8-bit files.
    EXPECT_EQ(mixer->clip("eight")->frames(), 200u);
}

// 30 frames a second: every frame plays 1470 samples.
TEST_F(AudioTest, PlayPauseUnpauseStop) {
    AudioSource& s = source();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    e.frames(2);
    EXPECT_EQ(s.timeSamples(), 2u * 1470u);

    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    e.frames(3);
    // A pause holds the position, so the later unPause goes on from 2940 rather than from the
    // start.
    EXPECT_EQ(s.timeSamples(), 2u * 1470u);

    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    e.frames(1);
    EXPECT_EQ(s.timeSamples(), 3u * 1470u);

    s.play();  // from the beginning, also while playing
    EXPECT_EQ(s.timeSamples(), 0u);
    e.frames(1);
    // Unlike pause, stop also rewinds and leaves nothing for unPause to pick up.
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 0u);
    s.unPause();  // nothing to resume
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OneShotEndsAfterItsLengthAndALoopGoesOn) {
    // Resampled to exactly twice its samples: a clip's length is the file's length.
    ASSERT_EQ(mixer->clip("beep")->frames(), 11024u);
    AudioSource& once = source();
    AudioSource& looped = source(true);
    once.play();
    looped.play();
    // Seven frames stop short of the clip's end; the eighth reaches 11760 and passes it.
    e.frames(7);  // 10290 of 11024 samples
    EXPECT_TRUE(once.isPlaying());
    e.frames(1);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(once.timeSamples(), 0u);
    EXPECT_TRUE(looped.isPlaying());
    // The overshoot is carried into the next round: 11760 - 11024 = 736. Starting again at 0 would
    // drop those samples and let the loop drift.
    EXPECT_EQ(looped.timeSamples(), 8u * 1470u - 11024u);
    e.frames(100);
    EXPECT_TRUE(looped.isPlaying());
}

TEST_F(AudioTest, PlayingInAnUpdateCountsFromTheNextFrame) {
    // Calls play() from inside a frame's updates, once only: the pointer is cleared so that later
    // updates do not restart the sound.
    struct Starter : Component {
        AudioSource* s = nullptr;
        void update() override {
            if (s) s->play();
            s = nullptr;
        }
    };
    AudioSource& s = source();
    s.object().addComponent<Starter>().s = &s;
    e.frames(1);  // started during this frame's updates
    EXPECT_EQ(s.timeSamples(), 0u);
    e.frames(1);
    EXPECT_EQ(s.timeSamples(), 1470u);
}

TEST_F(AudioTest, SoundIsNotPausedByTimeScaleZero) {
    AudioSource& s = source(true);
    s.play();
    e->time().setTimeScale(0.f);
    e.frames(3);
    // Three full frames of samples: the position follows frame time before scaling, so music goes
    // on while the game is frozen.
    EXPECT_EQ(s.timeSamples(), 3u * 1470u);
}

TEST_F(AudioTest, MixerOutputFollowsMuteListenerVolumeAndPause) {
    AudioSource& s = source(true);
    EXPECT_EQ(peak(mixed()), 0.f);  // nothing playing: silence, and the block is written
    s.play();
    e.frames(1);
    const float full = peak(mixed());
    // 1024 frames hold about ten periods of the 440 Hz tone, so the block is sure to contain a
    // crest near 0.49 whatever the position.
    EXPECT_GT(full, 0.4f);

    // Each way of silencing comes with its reverse, and sound must return after the reverse, so
    // one case cannot leave the next one silent for the wrong reason.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    } cases[] = {
        {"muted", [&] { s.mute = true; }, [&] { s.mute = false; }},
        {"listener disabled", [&] { listener->setEnabled(false); }, [&] { listener->setEnabled(true); }},
        {"listener's object inactive", [&] { camera->setActive(false); }, [&] { camera->setActive(true); }},
        {"paused", [&] { s.pause(); }, [&] { s.unPause(); }},
        {"volume 0", [&] { s.volume = 0.f; }, [&] { s.volume = 1.f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // Mute and volume are plain fields, so a game frame runs between the change and the mix to
        // let it take effect.
        e.frames(1);
        EXPECT_EQ(peak(mixed()), 0.f);
        c.undo();
        e.frames(1);
        EXPECT_GT(peak(mixed()), 0.4f);
    }
    EXPECT_TRUE(s.isPlaying());  // muted and unheard sources kept playing

    s.volume = 0.5f;
    e.frames(1);
    EXPECT_NEAR(peak(mixed(4096)), full * 0.5f, 0.02f);
}

TEST_F(AudioTest, MixedBlocksFollowOnWithoutRepeatingOrSkipping) {
    AudioSource& s = source();
    s.play();
    e.frames(1);
    // The order matters: `a` is mixed first and `b` continues where it ended, together covering
    // the same 600 frames as `whole` below.
    const std::vector<float> a = mixed(300), b = mixed(300);
    s.play();  // a restart starts the voice over
    e.frames(1);
    const std::vector<float> whole = mixed(600);
    // The index runs over floats, not frames: 300 stereo frames are 600 values, so the second
    // block starts at whole[600].
    for (std::size_t i = 0; i < 600; ++i) {
        EXPECT_FLOAT_EQ(whole[i], a[i]);
        EXPECT_FLOAT_EQ(whole[600 + i], b[i]);
    }
    // A one-shot clip runs out into silence.
    std::vector<float> rest(2 * 20000, 1.f);
    // 20000 frames are more than the whole 11024-frame clip. The buffer starts out filled with 1,
    // so a zero in the last frame shows the tail was written.
    mixer->mix(rest.data(), 20000);
    EXPECT_EQ(rest[2 * 19999], 0.f);
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakePlaysOnEveryActivation) {
    AudioSource& s = source(true);
    // Set after the object woke, so it has no effect until the next activation.
    s.playOnAwake = true;
    s.play();
    e.frames(2);
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    e.frames(1);
    EXPECT_EQ(peak(mixed()), 0.f);
    s.play();  // refused while inactive
    EXPECT_FALSE(s.isPlaying());
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    // Reactivation plays from the beginning and does not resume the position reached before.
    EXPECT_EQ(s.timeSamples(), 0u);
}

TEST_F(AudioTest, BadOrMissingFilesAreLoggedByNameAndStaySilent) {
    e.dir.write("sounds/broken.wav", "RIFF....WAVEjunk");
    // A valid header with no samples; it must be reported like an unreadable file.
    e.dir.write("sounds/empty.wav", sineWav(0.0));
    std::vector<std::string> lines;
    e->log().addListener([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) lines.emplace_back(line);
    });
    // The last name points outside the sounds directory and has to fail the same way as the
    // others.
    for (const char* name : {"broken", "empty", "absent", "../outside"}) {
        SCOPED_TRACE(name);
        lines.clear();
        AudioSource& s = source();
        s.setClip(name);
        // A failed name is remembered, so setting it again must not add a second line to the log.
        s.setClip(name);  // logged once only
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        s.play();
        EXPECT_FALSE(s.isPlaying());
        e.frames(1);
        EXPECT_EQ(peak(mixed()), 0.f);
    }
}

TEST_F(AudioTest, SceneFieldsLoadAndABadClipDoesNotRefuseTheScene) {
    const auto scene = nlohmann::json::parse(R"({ "objects": [
        { "name": "music", "components": [ { "type": "AudioSource", "clip": "beep.wav", "loop": true, "volume": 0.5 } ] },
        { "name": "quiet", "components": [ { "type": "AudioSource", "clip": "absent" } ] } ] })");
    std::vector<SceneObject*> roots;
    ASSERT_NO_THROW(roots = buildSceneFile(*e, scene, "menu.json", 0));
    // Building only creates the objects; attaching them to the world wakes them, and playback has
    // started by the next check without a frame in between.
    for (SceneObject* r : roots) e->world().attach(*r);
    auto* music = roots[0]->getComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());  // plays on awake by default
    EXPECT_TRUE(music->loop);
    EXPECT_FALSE(roots[1]->getComponent<AudioSource>()->isPlaying());
    // A clip of the wrong JSON type is an error in the scene itself and refuses it, unlike a
    // well-formed name whose file is absent.
    const auto bad = nlohmann::json::parse(R"({ "objects": [ { "name": "x", "components": [ { "type": "AudioSource", "clip": 5 } ] } ] })");
    EXPECT_THROW(buildSceneFile(*e, bad, "menu.json", 0), AssetError);
}

// Holds a template, as the level controller holds its star displays.
class AudioTestHolder : public Component {
public:
    Handle<SceneObject> prefab;
    // Ties the JSON key to the member, so the scene below can fill the handle from a template
    // reference.
    static void describe(TypeBuilder<AudioTestHolder>& t) { t.field("prefab", &AudioTestHolder::prefab); }
};
// Makes the class known to the scene loader under its own name, which the scene text below uses as
// a component type.
TW_COMPONENT(AudioTestHolder);

// A screen's sting, and that of a template the scene copies later, are read with the scene:
// the frame that shows the screen reads no file (here the file is gone by then).
TEST_F(AudioTest, OneShotClipsAreReadWhenTheSceneLoads) {
    e.dir.write("sounds/sting.wav", sineWav(0.1));
    e.dir.write("templates/star.json", R"({"object": {"name": "Star", "components": [
        {"type": "OneShotSound", "clip": "beep", "delay": 0.1}]}})");
    e.dir.write("build.json", R"({"scenes": ["scenes/level.json"]})");
    e.dir.write("scenes/level.json", R"({"objects": [
      {"name": "Win", "active": false, "components": [{"type": "OneShotSound", "clip": "sting"}]},
      {"name": "Holder", "components": [{"type": "AudioTestHolder", "prefab": {"template": "star"}}]}]})");
    // loadScene(0) takes an index into this list, so the list must be read first.
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    // With both files deleted, any sound not yet in memory would fail to load from here on and log
    // an error.
    std::filesystem::remove(e.dir.path() / "sounds/sting.wav");
    std::filesystem::remove(e.dir.path() / "sounds/beep.wav");
    int errors = 0;
    e->log().addListener([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
    // An ordinary search would not do, since the object starts out inactive. Activating it
    // triggers its sting at once, without a frame.
    e->world().findIncludingInactive("Win")->setActive(true);
    EXPECT_EQ(mixer->oneShotCount(), 1u);
    // Nothing in this test set the beep on a source; it can only be in memory because loading the
    // scene followed the holder's reference into the star template.
    EXPECT_NE(mixer->clip("beep"), nullptr);
    EXPECT_EQ(errors, 0);
}

// The windowed backend mixes on SDL's audio thread while the game thread plays frames.
TEST_F(AudioTest, MixingFromAnotherThreadWhileFramesRun) {
    AudioSource& s = source(true);
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> buf(512 * 2);
        while (!done) {
            mixer->mix(buf.data(), 512);
            ++blocks;
        }
    });
    // At least 60 frames, and on until the audio thread has mixed a good number of blocks.
    for (int i = 0; i < 60 || (blocks < 50 && i < 200000); ++i) {
        // Restarts and clip changes at different intervals make voices begin and end at varying
        // moments while the other thread is mixing.
        if (i % 3 == 0) s.play();
        if (i % 7 == 0) s.setClip(i % 2 ? "beep" : "");
        e.frames(1);
    }
    // The source is destroyed while the audio thread still mixes, the hardest moment for the mixer
    // to let go of a voice. The thread is told to finish only after one more frame.
    e->world().destroyImmediate(s.object());
    e.frames(1);
    done = true;
    audio.join();
    EXPECT_GE(blocks.load(), 50);
    // The voice must have gone with its source, although the source was still looping when it was
    // destroyed.
    EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST(ShippedSounds, AllLoadAndTheMusicLoopsSeamlessly) {
    twtest::TestEngine e(true);
    auto* mixer = e->module<Mixer>();
    ASSERT_NE(mixer, nullptr);
    // This test writes no sounds of its own, so the names must resolve to the shipped files.
    for (const char* name : {"tap", "click", "thump", "win", "fail", "music"}) {
        SCOPED_TRACE(name);
        auto clip = mixer->clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(peak(clip->samples()), 0.3f);
    }
    auto music = mixer->clip("music");
    EXPECT_NEAR(music->length(), 16.0, 0.01);
    // The end runs into the start: the step across the seam is no bigger than the steps inside.
    const std::vector<float> m = music->samples();
    // The largest step between neighbouring left samples, used as the measure of a smooth join.
    // Samples are interleaved, so neighbours of one channel are two apart.
    float largest = 0.f;
    for (std::size_t i = 2; i < m.size(); i += 2) largest = std::max(largest, std::fabs(m[i] - m[i - 2]));
    // m.size() - 2 is the left sample of the last frame, which a loop plays right before m[0]. A
    // bigger jump here than anywhere inside would be heard as a click.
    EXPECT_LE(std::fabs(m[0] - m[m.size() - 2]), largest);
    // Keeps the asset small: 16 s of mono 16-bit sound at 22050 Hz takes about 706 kB and fits,
    // while twice the rate or a second channel would not.
    EXPECT_LT(std::filesystem::file_size(e->assets().path("sounds/music.wav")), 800u * 1024u);
}

}  // namespace
