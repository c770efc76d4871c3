#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fd {

// Decoded sound: interleaved 16-bit samples, read with libsndfile from a file or from bytes.
class SoundSamples {
public:
    static std::optional<SoundSamples> readFile(const std::string& path);
    // nullopt when the bytes are no sound libsndfile can decode.
    static std::optional<SoundSamples> readData(const std::string& bytes);

    size_t frames() const { return channels_ ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    double duration() const { return sampleRate_ ? static_cast<double>(frames()) / sampleRate_ : 0; }
    // Channel c of frame f; a mono sound gives its one channel for every c.
    short sample(size_t frame, int channel) const;

private:
    std::vector<short> samples_;
    int channels_ = 0;
    int sampleRate_ = 0;
};

}  // namespace fd
