/*
 * Holds a sound as the raw bytes of a 16-bit WAV file or as stereo floats, and hands out stereo
 * frames at the mixer's rate. loadWavFile reads the file and tries readPlainWav, which keeps the
 * buffer as it is; whatever that declines goes to loadWavWithSdl, which converts to floats. The
 * constructors only record the layout and the rate step. Widening mono and interpolating between
 * file frames happen in frame(), one output frame at a time, and samples() runs it over the whole
 * clip.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tw {

namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00 (hex)
// reads as 44100.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A 16-bit sample as SDL converts it.
float sampleAt(const unsigned char* p) { return static_cast<float>(static_cast<std::int16_t>(le16(p))) * (1.f / 32768.f); }

// In reads of the size the file has: the clip keeps this very buffer.
bool readFile(const std::string& path, std::string& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    long size = -1;
    if (std::fseek(f.get(), 0, SEEK_END) == 0) size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<std::size_t>(size));
    // Trimmed to what was really read, in case the file shrank after its size was taken.
    out.resize(std::fread(out.data(), 1, out.size(), f.get()));
    // One that grew meanwhile is read on.
    char buf[4096];
    for (std::size_t n = 0; !std::ferror(f.get()) && (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) out.append(buf, n);
    return !std::ferror(f.get());
}

}  // namespace

AudioClip::AudioClip(std::string n, std::string file, std::size_t at, std::size_t frames, int channels, int rate)
    : name(std::move(n)), file_(std::move(file)), at_(at), sourceFrames_(frames), channels_(channels) {
    setRate(rate);
}

// The frame count reads wide_, since stereo has been moved from by then; this needs wide_ to be
// declared before sourceFrames_ in the class.
AudioClip::AudioClip(std::string n, std::vector<float> stereo, int rate)
    : name(std::move(n)), wide_(std::move(stereo)), sourceFrames_(wide_.size() / kChannels) {
    setRate(rate);
}

// Linear steps to the mixer's rate. (SDL's own resampling stream drops the last thousand or
// so frames of a file, which would put a gap in every looping clip; this keeps the length
// exact, frames × 44100 / rate.)
void AudioClip::setRate(int rate) {
    step_ = static_cast<double>(rate) / kSampleRate;
    // rate must be above zero, which both loaders check. A rate over 44100 gives ratio 0 but also
    // a nonzero remainder, so it takes the general path.
    const int ratio = kSampleRate / rate;
    // 44100 = 2² · 3² · 5² · 7², so a power-of-two ratio is 1, 2 or 4: every position is exact.
    if (kSampleRate % rate == 0 && (ratio & (ratio - 1)) == 0) {
        shift_ = ratio == 1 ? 0 : ratio == 2 ? 1 : 2;
        // For 11025 Hz the ratio is 4, the shift 2 and the weights 0, 0.25, 0.5 and 0.75.
        for (int k = 0; k < ratio; ++k) weight_[k] = static_cast<float>(k * step_);
        frames_ = sourceFrames_ * static_cast<std::size_t>(ratio);
    } else {
        // Rounded to the nearest frame: 48000 frames at 48000 Hz become 44100.
        frames_ = static_cast<std::size_t>(
            std::llround(static_cast<double>(sourceFrames_) * kSampleRate / static_cast<double>(rate)));
    }
}

// For a mono file channel must be 0, as 1 would read the next frame's sample.
float AudioClip::source(std::size_t frame, int channel) const {
    if (!wide_.empty()) return wide_[frame * kChannels + static_cast<std::size_t>(channel)];
    const auto* p = reinterpret_cast<const unsigned char*>(file_.data()) + at_;
    return sampleAt(p + (frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)) * 2);
}

// Expects i below frames_ and at least one source frame, because sourceFrames_ - 1 would wrap
// round at zero.
void AudioClip::frame(std::size_t i, float& left, float& right) const {
    std::size_t a = 0;
    float w = 0.f;
    if (shift_ >= 0) {
        // At 22050 Hz output frame 5 gives a = 2 and weight 0.5, halfway between file frames 2 and
        // 3.
        a = i >> shift_;
        w = weight_[i & ((std::size_t{1} << shift_) - 1)];
    } else {
        // Computed from i each time rather than summed, so no error builds up over a long clip. At
        // 48000 Hz frame 10 lies at about 10.884: file frame 10, weight 0.884.
        const double pos = static_cast<double>(i) * step_;
        a = std::min(static_cast<std::size_t>(pos), sourceFrames_ - 1);
        w = static_cast<float>(pos - static_cast<double>(a));
    }
    // The last file frame has no successor, so it is blended with itself and holds its value.
    const std::size_t b = std::min(a + 1, sourceFrames_ - 1);
    float* out[2] = {&left, &right};
    for (int c = 0; c < kChannels; ++c) {
        const int from = channels_ == 1 ? 0 : c;
        const float va = source(a, from);
        // At a file frame the sample itself (no arithmetic on a float file's infinities).
        *out[c] = w == 0.f ? va : va + (source(b, from) - va) * w;
    }
}

std::vector<float> AudioClip::samples() const {
    std::vector<float> out(frames_ * kChannels);
    for (std::size_t i = 0; i < frames_; ++i) frame(i, out[i * 2], out[i * 2 + 1]);
    return out;
}

// Null means "not this plain kind", not necessarily a broken file, and the caller then tries SDL.
std::shared_ptr<const AudioClip> readPlainWav(std::string bytes, const std::string& name) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // The RIFF size leaves out its own 8-byte header and must match the buffer exactly, so a file
    // with extra bytes at the end is declined as well.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 ||
        static_cast<std::size_t>(le32(b + 4)) + 8 != size)
        return nullptr;
    int channels = 0, rate = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::size_t length = le32(b + at + 4);
        const unsigned char* body = b + at + 8;
        // The loop condition keeps size - at - 8 from going below zero; subtracting here avoids a
        // sum with an unchecked length.
        if (length > size - at - 8) return nullptr;
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            // 16-bit integer PCM, mono or stereo, nothing else.
            if (channels || length < 16 || le16(body) != 1 || le16(body + 14) != 16) return nullptr;
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            // The header's derived fields must agree with each other: 44100 Hz stereo needs 4
            // bytes per frame and 176400 per second.
            if ((channels != 1 && channels != 2) || rate <= 0 || rate > 384000 || le16(body + 12) != channels * 2 ||
                le32(body + 8) != static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 2)
                return nullptr;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            // The format must come before the data, and the data must be whole frames: 10 bytes of
            // stereo is two and a half, so it is declined.
            if (!channels || length == 0 || length % static_cast<std::size_t>(channels * 2) != 0) return nullptr;
            const std::size_t frames = length / static_cast<std::size_t>(channels * 2);
            // An offset instead of the body pointer, since moving the string into the clip may
            // relocate its bytes.
            const auto at = static_cast<std::size_t>(body - b);
            return std::make_shared<const AudioClip>(name, std::move(bytes), at, frames, channels, rate);
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return nullptr;
}

std::shared_ptr<const AudioClip> loadWavFile(const std::string& path, const std::string& name, std::string& error) {
    // The plain PCM files the game ships, read here; any other kind through SDL.
    std::string bytes;
    if (!readFile(path, bytes)) {
        error = "cannot be read";
        return nullptr;
    }
    // The buffer is given away here even when the result is null, which is why the SDL path opens
    // the file again.
    if (auto clip = readPlainWav(std::move(bytes), name)) return clip;
    return loadWavWithSdl(path, name, error);
}

std::shared_ptr<const AudioClip> loadWavWithSdl(const std::string& path, const std::string& name, std::string& error) {
    const SdlAudio* sdl = sdlAudio(error);
    if (!sdl) {
        // error already holds the reason SDL is not available; the file's side of the story goes
        // in front.
        error = "not plain 16-bit PCM, and " + error;
        return nullptr;
    }
    SDL_RWops* rw = sdl->rwFromFile(path.c_str(), "rb");
    if (!rw) {
        error = "cannot be read";
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    // The 1 tells SDL to close rw itself, whether or not the load succeeds.
    if (!sdl->loadWav(rw, 1, &wav, &data, &bytes)) {
        error = std::string("not a usable WAV file: ") + sdl->getError();
        return nullptr;
    }
    // SDL allocated the samples, so its own function frees them, on each return below.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, sdl->freeWav);
    if (bytes == 0 || wav.freq <= 0) {
        error = "holds no samples";
        return nullptr;
    }

    // Sample format and channels by SDL, at the file's own rate.
    SDL_AudioCVT cvt;
    // Source and target rate are the same, which leaves resampling to setRate and frame().
    if (sdl->buildCvt(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, AudioClip::kChannels, wav.freq) < 0) {
        error = std::string("cannot convert its format: ") + sdl->getError();
        return nullptr;
    }
    // Room for the conversion, not cleared: SDL writes all of what it reports.
    const std::unique_ptr<Uint8[]> buf(new Uint8[static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult)]);
    // The conversion runs in place, so the buffer starts with the source bytes and has room to
    // grow: a frame of 8-bit mono goes from 1 byte to 8.
    std::memcpy(buf.get(), data, bytes);
    cvt.buf = buf.get();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && sdl->convert(&cvt) < 0) {
        error = std::string("cannot convert its samples: ") + sdl->getError();
        return nullptr;
    }
    // len_cvt is only filled in by a conversion; without one the loaded bytes are already stereo
    // floats.
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
    // Eight bytes a frame; an incomplete frame at the end is dropped by the division.
    const std::size_t frames = converted / (sizeof(float) * AudioClip::kChannels);
    if (frames == 0) {
        error = "holds no samples";
        return nullptr;
    }
    const auto* f = reinterpret_cast<const float*>(buf.get());
    return std::make_shared<const AudioClip>(name, std::vector<float>(f, f + frames * AudioClip::kChannels), wav.freq);
}

}  // namespace tw
