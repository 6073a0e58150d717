#pragma once
// Sound clips: WAV files from assets/sounds/, held as float stereo at 44.1 kHz.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct AudioClip {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    std::string name;
    std::vector<float> samples;  // interleaved left, right

    std::size_t frames() const { return samples.size() / kChannels; }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
};

// Reads a WAV file of any format SDL knows and converts it. On failure returns nullptr
// and puts the reason in `error`.
std::shared_ptr<const AudioClip> loadWavFile(const std::string& path, const std::string& name, std::string& error);

// The two ways in: 16-bit PCM mono or stereo read directly (nullptr for any other file), and
// SDL for every format it knows. They give the same samples for a file both take.
std::shared_ptr<const AudioClip> readPlainWav(std::string_view bytes, const std::string& name);
std::shared_ptr<const AudioClip> loadWavWithSdl(const std::string& path, const std::string& name, std::string& error);

}  // namespace tw
