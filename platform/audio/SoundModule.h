#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fd {

// Decoded sound: interleaved 16-bit samples.
struct DecodedSound {
    std::vector<short> samples;
    int channels = 0;
    int sampleRate = 0;
    // The decoder met bytes it could not read on its way (a stream cut inside a frame) and kept
    // what came before them.
    bool damaged = false;
};

// The sound module's interface (module "sound", libsndfile inside): reading and writing sound
// files. Only plain types cross, so the module links libsndfile and nothing of ours.
class SoundModule {
public:
    static constexpr const char* kName = "sound";
    static constexpr int kAbi = 3;
    // False when the file or bytes hold no sound libsndfile can decode.
    virtual bool readFile(const std::string& path, DecodedSound& out) = 0;
    // With maxSeconds above 0, also false for a sound lasting longer, or whose rate and channels
    // would take more than that many seconds of 48 kHz stereo: what is kept stays within it.
    virtual bool readData(const std::string& bytes, DecodedSound& out, double maxSeconds) = 0;
    // A 16-bit PCM WAV file of `frames` interleaved frames.
    virtual bool writeWav(const std::string& path, const short* samples, size_t frames, int channels,
                          int sampleRate) = 0;

protected:
    ~SoundModule() = default;
};

}  // namespace fd
