#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tw {

namespace {

// Linear resampling to the mixer's rate. SDL's own resampling stream drops the last
// thousand or so frames of a file, which would put a gap in every looping clip; this
// keeps the length exact (frames × 44100 / rate).
std::vector<float> resample(const float* in, std::size_t frames, int rate) {
    const int ch = AudioClip::kChannels;
    if (rate == AudioClip::kSampleRate) return std::vector<float>(in, in + frames * ch);
    const auto outFrames = static_cast<std::size_t>(
        std::llround(static_cast<double>(frames) * AudioClip::kSampleRate / static_cast<double>(rate)));
    std::vector<float> out(outFrames * ch);
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    const int ratio = AudioClip::kSampleRate / rate;
    if (AudioClip::kSampleRate % rate == 0 && (ratio & (ratio - 1)) == 0) {
        // A power-of-two ratio (22050 Hz, 11025 Hz): every position is exact, so the same
        // sums come out of a plain walk over the input, without a division per sample.
        for (std::size_t a = 0; a < frames; ++a) {
            const std::size_t b = std::min(a + 1, frames - 1);
            for (int k = 0; k < ratio; ++k) {
                const auto f = static_cast<float>(k * step);
                float* o = &out[(a * static_cast<std::size_t>(ratio) + static_cast<std::size_t>(k)) * ch];
                for (int c = 0; c < ch; ++c) o[c] = in[a * ch + c] + (in[b * ch + c] - in[a * ch + c]) * f;
            }
        }
        return out;
    }
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * step;
        const auto a = std::min(static_cast<std::size_t>(pos), frames - 1);
        const std::size_t b = std::min(a + 1, frames - 1);
        const auto f = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < ch; ++c) out[i * ch + c] = in[a * ch + c] + (in[b * ch + c] - in[a * ch + c]) * f;
    }
    return out;
}

}  // namespace

std::shared_ptr<const AudioClip> loadWavFile(const std::string& path, const std::string& name, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = "cannot be read";
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &bytes)) {
        error = std::string("not a usable WAV file: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, [](Uint8* p) { SDL_FreeWAV(p); });
    if (bytes == 0 || wav.freq <= 0) {
        error = "holds no samples";
        return nullptr;
    }

    // Sample format and channels by SDL, at the file's own rate.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, AudioClip::kChannels, wav.freq) < 0) {
        error = std::string("cannot convert its format: ") + SDL_GetError();
        return nullptr;
    }
    // Room for the conversion, not cleared: SDL writes all of what it reports.
    const std::unique_ptr<Uint8[]> buf(new Uint8[static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult)]);
    std::memcpy(buf.get(), data, bytes);
    cvt.buf = buf.get();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert its samples: ") + SDL_GetError();
        return nullptr;
    }
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
    const std::size_t frames = converted / (sizeof(float) * AudioClip::kChannels);
    if (frames == 0) {
        error = "holds no samples";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = resample(reinterpret_cast<const float*>(buf.get()), frames, wav.freq);
    return clip;
}

}  // namespace tw
