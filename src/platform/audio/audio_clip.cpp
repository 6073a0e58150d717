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

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A 16-bit sample as SDL converts it.
float sampleAt(const unsigned char* p) { return static_cast<float>(static_cast<std::int16_t>(le16(p))) * (1.f / 32768.f); }

// Each frame and the steps toward the next, `Ratio` output frames an input one (the last
// frame holds). Straight loops of fixed size, which the compiler turns into vector code.
template <int Ch, int Ratio>
void drawOut(const unsigned char* pcm, std::size_t frames, const float* weight, float* o) {
    constexpr int out = AudioClip::kChannels;
    constexpr std::size_t kBlock = 256;
    float w[Ratio];
    for (int k = 0; k < Ratio; ++k) w[k] = weight[k];
    float in[(kBlock + 1) * Ch];
    for (std::size_t first = 0; first < frames; first += kBlock) {
        const std::size_t n = std::min(kBlock, frames - first);
        // The block's frames and the one after it (the last frame holds).
        const std::size_t last = std::min(first + n, frames - 1);
        for (std::size_t i = 0; i < n * Ch; ++i) in[i] = sampleAt(pcm + (first * Ch + i) * 2);
        for (int c = 0; c < Ch; ++c) in[n * Ch + static_cast<std::size_t>(c)] = sampleAt(pcm + (last * Ch + static_cast<std::size_t>(c)) * 2);
        float* to = o + first * Ratio * out;
        for (std::size_t i = 0; i < n; ++i)
            for (int k = 0; k < Ratio; ++k)
                for (int c = 0; c < out; ++c) {
                    const std::size_t from = i * Ch + (Ch == 1 ? 0 : static_cast<std::size_t>(c));
                    const float va = in[from], vb = in[from + Ch];
                    to[(i * Ratio + static_cast<std::size_t>(k)) * out + static_cast<std::size_t>(c)] = va + (vb - va) * w[k];
                }
    }
}

// 16-bit PCM of `Ch` channels (a mono one on both sides) to the mixer's frames, in one walk
// for the power-of-two rates: the same values SDL's conversion and resample() give.
template <int Ch>
std::vector<float> drawOut(const unsigned char* pcm, std::size_t frames, int rate) {
    constexpr int out = AudioClip::kChannels;
    const int ratio = AudioClip::kSampleRate / rate;
    if (AudioClip::kSampleRate % rate != 0 || (ratio & (ratio - 1)) != 0) {
        std::vector<float> stereo(frames * out);
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < out; ++c) stereo[i * out + c] = sampleAt(pcm + (i * Ch + (Ch == 1 ? 0 : c)) * 2);
        return resample(stereo.data(), frames, rate);
    }
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    // The ratio's fractions, as resample() rounds them; 44100 = 2² · 3² · 5² · 7², so a
    // power-of-two ratio is 1, 2 or 4.
    float weight[4];
    for (int k = 0; k < ratio; ++k) weight[k] = static_cast<float>(k * step);
    std::vector<float> samples(frames * static_cast<std::size_t>(ratio) * out);
    if (ratio == 1) drawOut<Ch, 1>(pcm, frames, weight, samples.data());
    else if (ratio == 2) drawOut<Ch, 2>(pcm, frames, weight, samples.data());
    else drawOut<Ch, 4>(pcm, frames, weight, samples.data());
    return samples;
}

bool readFile(const std::string& path, std::string& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
    return !std::ferror(f.get());
}

}  // namespace

std::shared_ptr<const AudioClip> readPlainWav(std::string_view bytes, const std::string& name) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 ||
        static_cast<std::size_t>(le32(b + 4)) + 8 != size)
        return nullptr;
    int channels = 0, rate = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::size_t length = le32(b + at + 4);
        const unsigned char* body = b + at + 8;
        if (length > size - at - 8) return nullptr;
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            // 16-bit integer PCM, mono or stereo, nothing else.
            if (channels || length < 16 || le16(body) != 1 || le16(body + 14) != 16) return nullptr;
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            if ((channels != 1 && channels != 2) || rate <= 0 || rate > 384000 || le16(body + 12) != channels * 2 ||
                le32(body + 8) != static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 2)
                return nullptr;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            if (!channels || length == 0 || length % static_cast<std::size_t>(channels * 2) != 0) return nullptr;
            const std::size_t frames = length / static_cast<std::size_t>(channels * 2);
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->samples = channels == 1 ? drawOut<1>(body, frames, rate) : drawOut<2>(body, frames, rate);
            return clip;
        }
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
    if (auto clip = readPlainWav(bytes, name)) return clip;
    return loadWavWithSdl(path, name, error);
}

std::shared_ptr<const AudioClip> loadWavWithSdl(const std::string& path, const std::string& name, std::string& error) {
    const SdlAudio* sdl = sdlAudio(error);
    if (!sdl) {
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
    if (!sdl->loadWav(rw, 1, &wav, &data, &bytes)) {
        error = std::string("not a usable WAV file: ") + sdl->getError();
        return nullptr;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, sdl->freeWav);
    if (bytes == 0 || wav.freq <= 0) {
        error = "holds no samples";
        return nullptr;
    }

    // Sample format and channels by SDL, at the file's own rate.
    SDL_AudioCVT cvt;
    if (sdl->buildCvt(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, AudioClip::kChannels, wav.freq) < 0) {
        error = std::string("cannot convert its format: ") + sdl->getError();
        return nullptr;
    }
    // Room for the conversion, not cleared: SDL writes all of what it reports.
    const std::unique_ptr<Uint8[]> buf(new Uint8[static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult)]);
    std::memcpy(buf.get(), data, bytes);
    cvt.buf = buf.get();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && sdl->convert(&cvt) < 0) {
        error = std::string("cannot convert its samples: ") + sdl->getError();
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
