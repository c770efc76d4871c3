#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fd {

// Decoded sound: interleaved 16-bit samples, read with libsndfile from a file or from bytes.
// libsndfile lives in the sound module, opened on first use; without it nothing decodes.
class SoundSamples {
public:
    SoundSamples() = default;
    SoundSamples(std::vector<short> samples, int channels, int sampleRate)
        : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

    static std::optional<SoundSamples> readFile(const std::string& path);
    // nullopt when the bytes are no sound libsndfile can decode (or the sound module is missing),
    // and, with maxSeconds above 0, when it lasts longer (see SoundModule::readData).
    static std::optional<SoundSamples> readData(const std::string& bytes, double maxSeconds = 0);
    // False when the bytes are a WAV file that ends before the sound data its header declares
    // (a download cut short); other formats declare no length this reads, and count as whole.
    static bool holdsAllItDeclares(const std::string& bytes);
    // Writes interleaved samples as a 16-bit PCM WAV file; false when it cannot.
    static bool writeWav(const std::string& path, const std::vector<short>& samples, int channels, int sampleRate);
    // Empty when the sound module loads; otherwise why not.
    static std::string unavailableReason();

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
