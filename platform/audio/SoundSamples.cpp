#include "audio/SoundSamples.h"

#include "audio/SoundModule.h"
#include "foundation/SharedModule.h"

#include <cstdint>

namespace fd {

namespace {

// libsndfile and its codecs load only when a sound is first read or written.
LazyModule<SoundModule>& soundModule() {
    static LazyModule<SoundModule> module(SoundModule::kName, SoundModule::kAbi);
    return module;
}

template <class Read>
std::optional<SoundSamples> decoded(Read read) {
    auto* codec = soundModule().get();
    DecodedSound sound;
    if (!codec || !read(*codec, sound) || sound.channels == 0) return std::nullopt;
    return SoundSamples(std::move(sound.samples), sound.channels, sound.sampleRate);
}

}  // namespace

std::string SoundSamples::unavailableReason() {
    return soundModule().get() ? std::string() : soundModule().error();
}

std::optional<SoundSamples> SoundSamples::readFile(const std::string& path) {
    return decoded([&](SoundModule& codec, DecodedSound& out) { return codec.readFile(path, out); });
}

std::optional<SoundSamples> SoundSamples::readData(const std::string& bytes, double maxSeconds) {
    return decoded([&](SoundModule& codec, DecodedSound& out) { return codec.readData(bytes, out, maxSeconds); });
}

bool SoundSamples::holdsAllItDeclares(const std::string& bytes) {
    const bool little = bytes.compare(0, 4, "RIFF") == 0;
    if (!little && bytes.compare(0, 4, "RIFX") != 0) return true;
    if (bytes.size() < 12) return false;  // cut inside its head
    if (bytes.compare(8, 4, "WAVE") != 0) return true;
    auto length = [&](size_t at) {
        uint64_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + static_cast<size_t>(little ? 3 - i : i)]);
            n = (n << 8) | byte;
        }
        return n;
    };
    // Chunks follow the 12-byte head, each an id, a length and the data padded to an even length.
    uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint64_t size = length(static_cast<size_t>(at) + 4);
        if (bytes.compare(static_cast<size_t>(at), 4, "data") == 0) return size <= bytes.size() - (at + 8);
        at += 8 + size + (size & 1);
    }
    return false;  // cut before its sound data begins
}

bool SoundSamples::writeWav(const std::string& path, const std::vector<short>& samples, int channels, int sampleRate) {
    auto* codec = soundModule().get();
    if (!codec || channels < 1) return false;
    return codec->writeWav(path, samples.data(), samples.size() / static_cast<size_t>(channels), channels, sampleRate);
}

short SoundSamples::sample(size_t frame, int channel) const {
    if (channels_ == 0) return 0;
    int c = channel < channels_ ? channel : channels_ - 1;
    return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(c)];
}

}  // namespace fd
