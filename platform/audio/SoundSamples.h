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
    SoundSamples(std::vector<short> samples, int channels, int sampleRate, bool damaged = false)
        : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), damaged_(damaged) {}

    static std::optional<SoundSamples> readFile(const std::string& path);
    // nullopt when the bytes are no sound libsndfile can decode (or the sound module is missing),
    // and, with maxSeconds above 0, when it lasts longer (see SoundModule::readData).
    static std::optional<SoundSamples> readData(const std::string& bytes, double maxSeconds = 0);
    // False when the bytes end before what their headers declare (a download cut short): a WAV's
    // or AIFF's sound data chunk, an AU's data size, an MP3's frames and ID3v2 tag and the frames
    // and bytes its Xing, Info or VBRI tag counts, an Ogg stream's pages up to its last, or a
    // FLAC, which is decoded to its end (up to maxSeconds when above 0): whole when the decoder
    // meets no broken frame and, where its header gives a frame count, decodes to all of them.
    // Bytes of another format count as whole (DeclaredLength).
    static bool holdsAllItDeclares(const std::string& bytes, double maxSeconds = 0);
    // Writes interleaved samples as a 16-bit PCM WAV file; false when it cannot.
    static bool writeWav(const std::string& path, const std::vector<short>& samples, int channels, int sampleRate);
    // Empty when the sound module loads; otherwise why not.
    static std::string unavailableReason();

    size_t frames() const { return channels_ ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    double duration() const { return sampleRate_ ? static_cast<double>(frames()) / sampleRate_ : 0; }
    // The decoder met bytes it could not read (a stream cut inside a frame); what came before is kept.
    bool damaged() const { return damaged_; }
    // Channel c of frame f; a mono sound gives its one channel for every c.
    short sample(size_t frame, int channel) const;

private:
    std::vector<short> samples_;
    int channels_ = 0;
    int sampleRate_ = 0;
    bool damaged_ = false;
};

}  // namespace fd
