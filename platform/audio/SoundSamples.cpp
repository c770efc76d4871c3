#include "audio/SoundSamples.h"

#include "audio/DeclaredLength.h"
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
    return SoundSamples(std::move(sound.samples), sound.channels, sound.sampleRate, sound.damaged);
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

bool SoundSamples::holdsAllItDeclares(const std::string& bytes, double maxSeconds) {
    // FLAC gives its length in frames, not bytes, or not at all: whole when it decodes to its end
    // without a broken frame, and to all the frames its header counts.
    if (DeclaredLength::isFlac(bytes)) {
        const auto sound = readData(bytes, maxSeconds);
        const auto frames = DeclaredLength::flacFrames(bytes);
        return sound && !sound->damaged() && (!frames || sound->frames() == *frames);
    }
    return DeclaredLength::of(bytes) != DeclaredLength::Verdict::Cut;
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
