// Feeds a sound file's bytes (a voice message as downloaded) to the check of its declared length
// and to the sound reader, and reads its last frame back.
#include "audio/SoundSamples.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // As a voice message is kept and played: three minutes at most.
    (void)fd::SoundSamples::holdsAllItDeclares(bytes, 180);
    auto sound = fd::SoundSamples::readData(bytes, 180);
    if (!sound || sound->frames() == 0) return 0;
    (void)sound->sample(sound->frames() - 1, sound->channels() - 1);
    (void)sound->duration();
    return 0;
}
