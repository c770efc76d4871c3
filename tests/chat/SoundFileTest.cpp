#include "audio/SoundSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    return out;
}

// A mono 16-bit WAV at 8 kHz whose header claims `claimed` bytes of samples, followed by `held` bytes.
std::string wav(uint32_t claimed, size_t held) {
    std::string fmt = "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    return "RIFF" + le(uint32_t(4 + fmt.size() + 8 + held), 4) + "WAVE" + fmt + "data" + le(claimed, 4) +
           std::string(held, '\x01');
}

// A FLAC stream's header alone: 8 kHz mono 16-bit, claiming `frames` frames (36 bits).
std::string flacHeader(uint64_t frames) {
    std::string out = "fLaC";
    out += char(0x80) + std::string("\0\0\x22", 3);
    out += std::string("\x10\x00\x10\x00", 4) + std::string(6, '\0');
    const uint64_t fields = (uint64_t(8000) << 44) | (uint64_t(0) << 41) | (uint64_t(15) << 36) | frames;
    for (int i = 0; i < 8; ++i) out += char(fields >> (56 - 8 * i));
    return out + std::string(16, '\0');  // the MD5 of the samples
}

}  // namespace

// The frame count a header claims is never what gets allocated: what decodes is kept, and a file
// that claims sound it does not hold is refused.
TEST(SoundFileTest, AHeaderClaimingMoreThanTheFileHoldsReadsOnlyWhatIsThere) {
    ASSERT_EQ(fd::SoundSamples::unavailableReason(), "");
    const struct {
        const char* name;
        std::string bytes;
        std::optional<size_t> frames;  // none: refused
    } cases[] = {
        {"wav as claimed", wav(100, 100), 50},
        {"wav claiming 4 GB", wav(0xfffffff0u, 100), 50},
        {"wav claiming nothing", wav(0, 0), 0},
        {"flac claiming 2^36 frames", flacHeader(0xfffffffffull), std::nullopt},
        {"flac claiming one frame", flacHeader(1), std::nullopt},
        {"not sound", std::string(64, 'x'), std::nullopt},
    };
    for (const auto& c : cases) {
        auto sound = fd::SoundSamples::readData(c.bytes);
        ASSERT_EQ(sound.has_value(), c.frames.has_value()) << c.name;
        if (!sound) continue;
        EXPECT_EQ(sound->frames(), *c.frames) << c.name;
        EXPECT_EQ(sound->channels(), 1) << c.name;
        EXPECT_EQ(sound->sampleRate(), 8000) << c.name;
        if (sound->frames()) EXPECT_EQ(sound->sample(sound->frames() - 1, 0), 0x0101) << c.name;
    }
}
