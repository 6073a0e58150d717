#pragma once
// Sound clips: WAV files from assets/sounds/. A clip keeps the file's own samples at the file's
// own rate (16-bit PCM as read, any other kind as SDL converts it to float stereo) and plays
// them as 44.1 kHz stereo, drawn by straight lines between them: a level's clips take an eighth
// of the memory their drawn-out frames would, and loading one is reading its file.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // 16-bit PCM: `frames` frames of `channels` (1 or 2) interleaved at byte `at` of `file`.
    AudioClip(std::string name, std::string file, std::size_t at, std::size_t frames, int channels, int rate);
    // Float stereo frames at `rate`.
    AudioClip(std::string name, std::vector<float> stereo, int rate);

    std::string name;

    // At the mixer's rate (the file's length: frames × 44100 / rate).
    std::size_t frames() const { return frames_; }
    double length() const { return static_cast<double>(frames_) / kSampleRate; }
    // Frame `i` (< frames()) at the mixer's rate.
    void frame(std::size_t i, float& left, float& right) const;
    // Every frame at the mixer's rate, left and right interleaved.
    std::vector<float> samples() const;

private:
    void setRate(int rate);
    float source(std::size_t frame, int channel) const;

    std::string file_;          // 16-bit PCM from byte at_
    std::size_t at_ = 0;
    std::vector<float> wide_;   // or float stereo
    std::size_t sourceFrames_ = 0;
    int channels_ = kChannels;
    int shift_ = -1;            // log2 of a power-of-two ratio to the mixer's rate, else -1
    double step_ = 1.0;         // file frames per mixer frame
    float weight_[4] = {};      // the fractions a power-of-two ratio steps through
    std::size_t frames_ = 0;
};

// Reads a WAV file of any format SDL knows. On failure returns nullptr and puts the reason in
// `error`.
std::shared_ptr<const AudioClip> loadWavFile(const std::string& path, const std::string& name, std::string& error);

// The two ways in: 16-bit PCM mono or stereo kept as it is (nullptr for any other file), and
// SDL for every format it knows. They give the same frames for a file both take.
std::shared_ptr<const AudioClip> readPlainWav(std::string bytes, const std::string& name);
std::shared_ptr<const AudioClip> loadWavWithSdl(const std::string& path, const std::string& name, std::string& error);

}  // namespace tw
