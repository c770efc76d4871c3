// Feeds a sound file's bytes (a voice message as downloaded) to the sound reader and reads its
// last frame back.
#include "audio/SoundSamples.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a voice message is played: three minutes at most.
    auto sound = fd::SoundSamples::readData(std::string(reinterpret_cast<const char*>(data), size), 180);
    if (!sound || sound->frames() == 0) return 0;
    (void)sound->sample(sound->frames() - 1, sound->channels() - 1);
    (void)sound->duration();
    return 0;
}
